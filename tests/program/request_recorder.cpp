/*
 * Counts how often any client of an X server grabs the server or puts an image, using the RECORD
 * extension over two connections. control_ creates and later disables and frees the recording
 * context, while data_ carries the stream of recorded requests. Start must succeed before Poll is
 * called. Each Poll drains what has arrived on data_, and the intercept callback hands each
 * request sent by a client to Count, which sorts it by its major opcode.
 */
#include "request_recorder.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>

namespace vorna::test {

namespace {

constexpr const char* kSharedMemoryExtension = "MIT-SHM";

// A range that records one core request only, with both ends set to the same opcode.
XRecordRange* RangeOf(unsigned char request) {
    XRecordRange* range = XRecordAllocRange();
    if (range == nullptr) return nullptr;
    range->core_requests.first = request;
    range->core_requests.last = request;
    return range;
}

}  // namespace

RequestRecorder::~RequestRecorder() {
    if (context_ != 0) {
        // The server ends the data connection's stream once the disabling is carried out; the data
        // connection can only be closed after that.
        XRecordDisableContext(control_, context_);
        XRecordFreeContext(control_, context_);
        XSync(control_, False);
    }
    // data_ is closed before control_, after the context that feeds it has been disabled.
    if (data_ != nullptr) XCloseDisplay(data_);
    if (control_ != nullptr) XCloseDisplay(control_);
}

bool RequestRecorder::Start(const std::string& displayName, std::string* error) {
    control_ = XOpenDisplay(displayName.c_str());
    data_ = XOpenDisplay(displayName.c_str());
    int major = 0;
    int minor = 0;
    if (control_ == nullptr || data_ == nullptr || XRecordQueryVersion(control_, &major, &minor) == 0) {
        *error = "the X server records no requests (RECORD extension)";
        return false;
    }
    int firstEvent = 0;
    int firstError = 0;
    // When the server lacks MIT-SHM, the opcode can stay 0, and Count then ignores it.
    XQueryExtension(control_, kSharedMemoryExtension, &sharedMemoryOpcode_, &firstEvent, &firstError);
    XRecordRange* ranges[] = {RangeOf(X_GrabServer), RangeOf(X_PutImage)};
    if (ranges[0] == nullptr || ranges[1] == nullptr) {
        *error = "no memory for the recorded ranges";
        return false;
    }
    // Images put through shared memory, as SDL's window surface does when the server offers it.
    ranges[1]->ext_requests.ext_major = {static_cast<unsigned char>(sharedMemoryOpcode_),
                                         static_cast<unsigned char>(sharedMemoryOpcode_)};
    // Only ShmPutImage is recorded from the shared-memory extension, not its other requests.
    ranges[1]->ext_requests.ext_minor = {X_ShmPutImage, X_ShmPutImage};
    XRecordClientSpec clients = XRecordAllClients;
    // The ranges travel with the creation request, so they are freed right after it.
    context_ = XRecordCreateContext(control_, 0, &clients, 1, ranges, 2);
    XFree(ranges[0]);
    XFree(ranges[1]);
    // The context must exist on the server before the second connection enables it.
    XSync(control_, False);
    const auto intercept = [](XPointer self, XRecordInterceptData* data) {
        // Replies and other records are freed without being counted.
        if (data->category == XRecordFromClient) reinterpret_cast<RequestRecorder*>(self)->Count(data->data);
        XRecordFreeData(data);
    };
    if (context_ == 0 ||
        XRecordEnableContextAsync(data_, context_, intercept, reinterpret_cast<XPointer>(this)) == 0) {
        *error = "the X server refused to record";
        return false;
    }
    return true;
}

void RequestRecorder::Poll() {
    XRecordProcessReplies(data_);
}

// request[0] is the major opcode. Any recorded shared-memory request counts as an image put,
// because the range already limits them to ShmPutImage.
void RequestRecorder::Count(const unsigned char* request) {
    const unsigned char major = request[0];
    if (major == X_GrabServer) {
        ++grabs_;
    } else if (major == X_PutImage || (sharedMemoryOpcode_ != 0 && major == sharedMemoryOpcode_)) {
        ++imagePuts_;
    }
}

}  // namespace vorna::test
