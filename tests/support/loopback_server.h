// A tiny HTTP server on 127.0.0.1: every connection gets the same canned reply, at once or trickled (one byte
// every `trickle`, as a slow server would) until it is sent, the peer goes away or the server is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  LoopbackServer(int status, std::string body, std::chrono::milliseconds trickle = {})
      : status_(status), body_(std::move(body)), trickle_(trickle) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // True once a trickled reply met a closed connection (the client gave up).
  bool cutOff() const { return cutOff_; }
  // Bytes of replies the connections took before they were closed.
  size_t sent() const { return sent_; }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int client = accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      answer(client);
      close(client);
    }
  }
  void answer(int client) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request.substr(0, request.find("\r\n")));
    }
    std::string reply =
        "HTTP/1.1 " + std::to_string(status_) + " Canned\r\nContent-Type: application/json\r\n" +
        "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
    const size_t chunk = trickle_.count() > 0 ? 1 : reply.size();
    for (size_t sent = 0; sent < reply.size() && !stop_;) {
      ssize_t n = send(client, reply.data() + sent, std::min(chunk, reply.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) {
        cutOff_ = true;
        return;
      }
      sent += static_cast<size_t>(n);
      sent_ += static_cast<size_t>(n);
      if (trickle_.count() > 0) std::this_thread::sleep_for(trickle_);
    }
  }

  int status_;
  std::string body_;
  std::chrono::milliseconds trickle_;
  std::atomic<bool> cutOff_{false};
  std::atomic<size_t> sent_{0};
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};
