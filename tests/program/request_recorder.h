// Another client of the test's X server that sees the requests every client sends, through the server's
// RECORD extension: how often a client grabbed the server (every other client then waits), and how many
// images were put on windows, which is how often a program showed a frame.
#pragma once

#include <string>

typedef struct _XDisplay Display;

namespace vorna::test {

class RequestRecorder {
  public:
    RequestRecorder() = default;
    RequestRecorder(const RequestRecorder&) = delete;
    RequestRecorder& operator=(const RequestRecorder&) = delete;
    ~RequestRecorder();

    // Records from now on, from the clients there are and those still to come; false with the reason in
    // error.
    bool Start(const std::string& displayName, std::string* error);
    // Takes in what the server recorded since the last call.
    void Poll();
    int Grabs() const { return grabs_; }
    int ImagePuts() const { return imagePuts_; }

  private:
    void Count(const unsigned char* request);

    Display* control_ = nullptr;
    Display* data_ = nullptr;
    unsigned long context_ = 0;
    int sharedMemoryOpcode_ = 0;
    int grabs_ = 0;
    int imagePuts_ = 0;
};

}  // namespace vorna::test
