/*
 * Wraps a transfer state shared with the worker side and gives the game a plain object to poll.
 * Settings are written into that state, SendWebRequest hands it to the WebTransfers service, and
 * the getters read only the published fields. Results stay hidden behind isDone, so a false error
 * flag before then means "not yet known", not success. A moved-from request holds no transfer:
 * some methods allow for that, but the setters, url, method and timeout need a live one.
 */
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/net/WebTransfer.h"
#include "platform/net/WebTransfers.h"

namespace vt {

namespace {

// The form of equal with both ends also compares the lengths. The casts are needed because tolower
// is undefined for negative char values.
bool SameNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Lets error() and data() return a reference that stays valid even while there is no result.
const WebTransfer::Outcome& NoOutcome() {
    static const WebTransfer::Outcome none;
    return none;
}

}  // namespace

WebRequest::WebRequest(Engine& engine, std::string url, Method method)
    : mEngine(&engine), mTransfer(std::make_shared<WebTransfer>()) {
    mTransfer->settings.url = std::move(url);
    mTransfer->settings.head = method == Method::Head;
}

WebRequest::WebRequest(WebRequest&& other) noexcept
    : mEngine(other.mEngine), mTransfer(std::move(other.mTransfer)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // Aborting first stops the old transfer and drops its callback before the pointer is
        // replaced.
        Abort();
        mEngine = other.mEngine;
        mTransfer = std::move(other.mTransfer);
    }
    return *this;
}

WebRequest::~WebRequest() {
    // The transfer itself lives on for as long as the worker holds its share.
    if (mTransfer && mTransfer->sent && !mTransfer->done)
        mTransfer->Cancel();
}

void WebRequest::SetTimeout(std::chrono::milliseconds timeout) {
    mTransfer->settings.timeout = std::max(timeout, std::chrono::milliseconds(0));
}

void WebRequest::SetConnectTimeout(std::chrono::milliseconds timeout) {
    // At least 1, because libcurl takes 0 as its own long default, not as no waiting.
    mTransfer->settings.connectTimeout = std::max(timeout, std::chrono::milliseconds(1));
}

void WebRequest::SetLowSpeedLimit(long bytesPerSecond, std::chrono::seconds window) {
    mTransfer->settings.lowSpeedBytesPerSecond = bytesPerSecond;
    mTransfer->settings.lowSpeedTime = window;
}

void WebRequest::SetMaxDownloadBytes(uint64_t bytes) {
    mTransfer->settings.maxDownloadBytes = bytes;
}

std::chrono::milliseconds WebRequest::timeout() const {
    return mTransfer->settings.timeout;
}

void WebRequest::SendWebRequest(std::function<void()> onDone) {
    // A second call does nothing, and its callback is dropped.
    if (!mTransfer || mTransfer->sent)
        return;
    mTransfer->sent = true;
    mTransfer->onDone = std::move(onDone);
    mEngine->Service<WebTransfers>().Start(mTransfer);
}

void WebRequest::Abort() {
    if (!mTransfer || mTransfer->done)
        return;
    mTransfer->Cancel();
    mTransfer->onDone = nullptr;
    // Marked as sent even if it never was, so an aborted request cannot be started later.
    mTransfer->sent = true;
    mTransfer->done = true;
    // Replaces the whole outcome, so nothing of an earlier state shows beside the error.
    mTransfer->published = {};
    mTransfer->published.networkError = true;
    mTransfer->published.error = "the request was aborted";
}

const std::string& WebRequest::url() const {
    return mTransfer->settings.url;
}

WebRequest::Method WebRequest::method() const {
    return mTransfer->settings.head ? Method::Head : Method::Get;
}

bool WebRequest::isDone() const {
    return mTransfer && mTransfer->done;
}

bool WebRequest::isNetworkError() const {
    return isDone() && mTransfer->published.networkError;
}

bool WebRequest::isHttpError() const {
    return isDone() && mTransfer->published.httpError;
}

bool WebRequest::isTooLarge() const {
    return isDone() && mTransfer->published.tooLarge;
}

bool WebRequest::isTimedOut() const {
    return isDone() && mTransfer->published.timedOut;
}

long WebRequest::responseCode() const {
    return isDone() ? mTransfer->published.responseCode : 0;
}

float WebRequest::downloadProgress() const {
    if (!mTransfer)
        return 0;
    if (mTransfer->done)
        return 1;
    const uint64_t expected = mTransfer->publishedExpected;
    if (expected == 0)
        return 0;
    // 3 MB of 4 MB gives 0.75. The cap holds the share at 1 when more arrives than was expected,
    // as when a file grows while it is read.
    const double share = static_cast<double>(mTransfer->publishedReceived) / expected;
    return static_cast<float>(std::min(share, 1.0));
}

uint64_t WebRequest::downloadedBytes() const {
    if (!mTransfer)
        return 0;
    return mTransfer->publishedReceived;
}

const std::string& WebRequest::error() const {
    return isDone() ? mTransfer->published.error : NoOutcome().error;
}

const std::vector<uint8_t>& WebRequest::data() const {
    return isDone() ? mTransfer->published.body : NoOutcome().body;
}

// Copies the bytes as they are, with no character set conversion.
std::string WebRequest::text() const {
    const std::vector<uint8_t>& bytes = data();
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> WebRequest::TakeData() {
    if (!isDone())
        return {};
    // Only the body moves out; status, headers and error stay readable.
    return std::exchange(mTransfer->published.body, {});
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    if (!isDone())
        return {};
    // The first match wins when a header is repeated.
    for (const auto& [key, value] : mTransfer->published.headers) {
        if (SameNoCase(key, name))
            return value;
    }
    return {};
}

}  // namespace vt
