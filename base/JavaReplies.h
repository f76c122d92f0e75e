// The game's side of the Java part's replies: the keys a rewarded video sets, the banner's height and the
// squeeze it causes. The start hook registers them with the bridge.
#pragma once

void registerJavaReplies();
