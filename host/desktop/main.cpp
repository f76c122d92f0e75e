// placeholder until the host main lands
int main() { return 0; }
