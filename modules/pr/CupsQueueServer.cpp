/*
 * Asks a CUPS server which document formats its queues take and sends it print jobs, all over one
 * HTTP connection that is opened on first need and closed by the destructor. A job goes through in
 * a fixed order: CreateJob yields the job id, StartDocument opens a document in it, WriteData
 * sends the bytes, and FinishDocument ends the document and gets the server's verdict. WriteData,
 * FinishDocument and CancelJob use only a connection that already exists; without one they fail or
 * do nothing instead of connecting.
 */
#include "pr/CupsQueueServer.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace {

struct IppFree {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppHandle = std::unique_ptr<ipp_t, IppFree>;

constexpr int kConnectTimeoutMs = 30000;

// httpAssembleURIf percent-encodes what a URI cannot hold as it stands, so a queue "a b" ends in
// "/printers/a%20b".
std::string QueueUri(std::string_view queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", std::string(queue).c_str());
    return uri;
}

// A request about one queue, or about the server when the queue is empty.
IppHandle Request(ipp_op_t operation, std::string_view queue) {
    // ippNewRequest has already added the charset and language, which IPP wants first in the
    // operation group, with the printer's URI right after them; keep the order of these calls.
    IppHandle request(ippNewRequest(operation));
    if (!queue.empty()) {
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     QueueUri(queue).c_str());
    }
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // Keeps the answer down to the one attribute that both callers read.
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "document-format-supported");
    return request;
}

// Appends without clearing, so AnyQueueTakes can gather several queues into one list; values that
// are not strings come back null and are skipped.
void AppendStrings(ipp_attribute_t* attribute, std::vector<std::string>& out) {
    for (int i = 0; i < ippGetCount(attribute); ++i) {
        if (const char* text = ippGetString(attribute, i, nullptr)) {
            out.emplace_back(text);
        }
    }
}

} // namespace

CupsQueueServer::CupsQueueServer(std::string server) : server_(std::move(server)) {}

CupsQueueServer::~CupsQueueServer() {
    if (http_ != nullptr) {
        httpClose(http_);
    }
}

// A failed attempt leaves the pointer null, so the next call tries again and may wait up to 30
// seconds once more.
http_t* CupsQueueServer::Connection() {
    if (http_ == nullptr) {
        const char* host = server_.empty() ? cupsServer() : server_.c_str();
        http_ = httpConnect2(host, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             kConnectTimeoutMs, nullptr);
    }
    return http_;
}

QueueLookup CupsQueueServer::DocumentFormats(std::string_view queue,
                                             std::vector<std::string>& formats) {
    formats.clear();
    if (queue.empty() || Connection() == nullptr) {
        return QueueLookup::NoSuchQueue;
    }
    // cupsDoRequest frees the request itself, so the handle must release it; otherwise it would be
    // freed twice.
    const IppHandle response(
        cupsDoRequest(http_, Request(IPP_OP_GET_PRINTER_ATTRIBUTES, queue).release(), "/"));
    // IPP statuses up to this one mean success. Of the failures, no response or "not found" counts
    // as a missing queue, and any other error as one that cannot be read.
    if (response == nullptr || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || response == nullptr
                   ? QueueLookup::NoSuchQueue
                   : QueueLookup::Unreadable;
    }
    ipp_attribute_t* supported =
        ippFindAttribute(response.get(), "document-format-supported", IPP_TAG_MIMETYPE);
    if (supported == nullptr) {
        return QueueLookup::Unreadable;
    }
    AppendStrings(supported, formats);
    return QueueLookup::Found;
}

bool CupsQueueServer::AnyQueueTakes(std::string_view format) {
    if (Connection() == nullptr) {
        return false;
    }
    // One answer for all queues: each queue's formats come as one attribute of its group.
    const IppHandle response(
        cupsDoRequest(http_, Request(IPP_OP_CUPS_GET_PRINTERS, {}).release(), "/"));
    std::vector<std::string> formats;
    // Walks the attributes of all groups, because ippFindAttribute alone would stop at the first
    // queue's.
    for (ipp_attribute_t* a = response == nullptr ? nullptr : ippFirstAttribute(response.get());
         a != nullptr; a = ippNextAttribute(response.get())) {
        if (ippGetValueTag(a) == IPP_TAG_MIMETYPE) {
            AppendStrings(a, formats);
        }
    }
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

bool CupsQueueServer::CreateJob(std::string_view queue, std::string_view title, int32_t copies,
                                std::string_view colourMode, int32_t& jobId) {
    if (Connection() == nullptr) {
        return false;
    }
    cups_option_t* options = nullptr;
    // CUPS allocates the option array and each call returns its new length, which the next call
    // and cupsFreeOptions need. Copies below 1 are sent as 1.
    int count = cupsAddIntegerOption("copies", copies < 1 ? 1 : copies, 0, &options);
    if (!colourMode.empty()) {
        count = cupsAddOption("print-color-mode", std::string(colourMode).c_str(), count, &options);
    }
    jobId = cupsCreateJob(http_, std::string(queue).c_str(), std::string(title).c_str(), count,
                          options);
    cupsFreeOptions(count, options);
    return jobId > 0;
}

bool CupsQueueServer::StartDocument(std::string_view queue, int32_t jobId,
                                    std::string_view documentName, std::string_view format) {
    // The final 1 marks this as the job's last document, so a job carries just one. "Continue"
    // means the server is ready for the data.
    return Connection() != nullptr &&
           cupsStartDocument(http_, std::string(queue).c_str(), jobId,
                             std::string(documentName).c_str(), std::string(format).c_str(),
                             1) == HTTP_STATUS_CONTINUE;
}

bool CupsQueueServer::WriteData(std::span<const char> data) {
    return http_ != nullptr &&
           cupsWriteRequestData(http_, data.data(), data.size()) == HTTP_STATUS_CONTINUE;
}

bool CupsQueueServer::FinishDocument(std::string_view queue) {
    return http_ != nullptr &&
           cupsFinishDocument(http_, std::string(queue).c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

void CupsQueueServer::CancelJob(std::string_view queue, int32_t jobId) {
    if (http_ != nullptr) {
        cupsCancelJob2(http_, std::string(queue).c_str(), jobId, 0);
    }
}
