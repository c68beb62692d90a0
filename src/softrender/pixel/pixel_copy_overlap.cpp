// A copy whose source (or alpha image) shares bytes with its destination, as when an image is copied onto
// itself: the paths that cannot order their reads before their writes are given a copy of the input.
#include <algorithm>
#include <cstring>
#include <functional>

#include "softrender/pixel/pixel_copy_paths.h"

namespace vorna {

namespace {

// The bytes from the first pixel of a rectangle's top row to the end of its bottom row.
struct BYTESPAN {
    const std::uint8_t* first;
    const std::uint8_t* end;
};

BYTESPAN SpanOf(const std::uint8_t* topLeft, int pitch, int rowBytes, int height) {
    const std::uint8_t* bottomLeft = topLeft + static_cast<std::ptrdiff_t>(height - 1) * pitch;
    return BYTESPAN{std::min(topLeft, bottomLeft, std::less<>{}),
                    std::max(topLeft, bottomLeft, std::less<>{}) + rowBytes};
}

// Spans of separate buffers are ordered by std::less, which is total over all pointers.
bool SpansMeet(const BYTESPAN& a, const BYTESPAN& b) {
    return std::less<>{}(a.first, b.end) && std::less<>{}(b.first, a.end);
}

BYTESPAN DestinationSpan(const PIXELCOPYJOB& job) {
    return SpanOf(job.dest, job.destPitch, job.width * job.destFormat->bytesPerPixel, job.height);
}

BYTESPAN SourceSpan(const PIXELCOPYJOB& job) {
    return SpanOf(job.source, job.sourcePitch, job.width * job.sourceFormat->bytesPerPixel, job.height);
}

BYTESPAN AlphaSpan(const PIXELCOPYJOB& job) {
    return SpanOf(job.alpha, job.alphaPitch, job.width * job.alphaFormat->bytesPerPixel, job.height);
}

// Copies the job's rectangle of an input into an image of its own format.
bool CopyRectOut(const std::uint8_t* topLeft, int pitch, const PIXELFORMAT* format, const PIXELCOPYJOB& job,
                 PIXELIMAGE* copy) {
    if (CreatePixelImage(job.width, job.height, format, copy) != 0) return false;
    const auto rowBytes = static_cast<std::size_t>(job.width) * format->bytesPerPixel;
    for (int y = 0; y < job.height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(copy->pixels) + static_cast<std::ptrdiff_t>(y) * copy->pitch,
                    topLeft + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes);
    }
    return true;
}

}  // namespace

bool InputsMeetDestination(const PIXELCOPYJOB& job) {
    return SpansMeet(SourceSpan(job), DestinationSpan(job)) ||
           (job.alpha != nullptr && SpansMeet(AlphaSpan(job), DestinationSpan(job)));
}

DetachedInputs::~DetachedInputs() {
    FreePixelImage(&source_);
    FreePixelImage(&alpha_);
}

bool DetachedInputs::Detach(PIXELCOPYJOB* job) {
    if (SpansMeet(SourceSpan(*job), DestinationSpan(*job))) {
        if (!CopyRectOut(job->source, job->sourcePitch, job->sourceFormat, *job, &source_)) return false;
        job->source = static_cast<const std::uint8_t*>(source_.pixels);
        job->sourcePitch = source_.pitch;
    }
    if (job->alpha != nullptr && SpansMeet(AlphaSpan(*job), DestinationSpan(*job))) {
        if (!CopyRectOut(job->alpha, job->alphaPitch, job->alphaFormat, *job, &alpha_)) return false;
        job->alpha = static_cast<const std::uint8_t*>(alpha_.pixels);
        job->alphaPitch = alpha_.pitch;
    }
    return true;
}

}  // namespace vorna
