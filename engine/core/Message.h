#pragma once
#include <cstdint>
#include <string>

// Messages are built on the stack by their sender and delivered at once through
// System::SendMessage; a receiver must not keep the pointer.
namespace Framework {

enum MessageId : int32_t {
  kWindowMessageId = 1,
  kFileDropMessageId = 2,
  kWindowResizeMessageId = 3,
};

class Message {
 public:
  explicit Message(int32_t id) : mMessageId(id) {}
  virtual ~Message() = default;
  int32_t mMessageId;
};

class WindowMessage : public Message {
 public:
  WindowMessage(void* window, uint32_t message, uint64_t wParam, int64_t lParam)
      : Message(kWindowMessageId), mWindow(window), mMessage(message), mWParam(wParam), mLParam(lParam) {}
  void* mWindow;
  uint32_t mMessage;
  uint64_t mWParam;
  int64_t mLParam;
};

class FileDropMessage : public Message {
 public:
  explicit FileDropMessage(std::string path) : Message(kFileDropMessageId), mPath(std::move(path)) {}
  std::string mPath;
};

class WindowResizeMessage : public Message {
 public:
  WindowResizeMessage(int width, int height) : Message(kWindowResizeMessageId), mWidth(width), mHeight(height) {}
  int mWidth;
  int mHeight;
};

}  // namespace Framework
