#include "pr/PrintQueueServer.h"

#include <algorithm>
#include <cstdio>
#include <memory>

PrintQueueServer::~PrintQueueServer() = default;

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes the whole file in blocks; false when a read or a write failed.
bool WriteFile(PrintQueueServer& server, std::FILE* file) {
    std::vector<char> block(kSpoolBlock);
    for (;;) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), file);
        if (n == 0) {
            return std::ferror(file) == 0;
        }
        if (!server.WriteData(std::span<const char>(block.data(), n))) {
            return false;
        }
    }
}

} // namespace

int32_t SendToQueue(PrintQueueServer& server, const QueueDocument& document) {
    std::vector<std::string> formats;
    switch (server.DocumentFormats(document.queue, formats)) {
    case QueueLookup::NoSuchQueue:
        return SpoolMessage::kNoQueue;
    case QueueLookup::Unreadable:
        return SpoolMessage::kQueueUnreadable;
    case QueueLookup::Found:
        break;
    }
    if (std::find(formats.begin(), formats.end(), document.format) == formats.end()) {
        return SpoolMessage::kFormatRefused;
    }
    // The file is opened before any job is made, so a missing file leaves no job behind.
    const std::unique_ptr<std::FILE, FileClose> file(std::fopen(document.file.c_str(), "rb"));
    if (file == nullptr) {
        return SpoolMessage::kOpenFile;
    }
    int32_t jobId = 0;
    if (!server.CreateJob(document.queue, document.title, document.copies, document.colourMode,
                          jobId)) {
        return SpoolMessage::kCreateJob;
    }
    int32_t failure = 0;
    if (!server.StartDocument(document.queue, jobId, document.documentName, document.format)) {
        failure = SpoolMessage::kStartDocument;
    } else if (!WriteFile(server, file.get())) {
        // The server's answer is still read, so the connection stays usable.
        (void)server.FinishDocument(document.queue);
        failure = SpoolMessage::kWrite;
    } else if (!server.FinishDocument(document.queue)) {
        failure = SpoolMessage::kWrite;
    }
    if (failure != 0) {
        server.CancelJob(document.queue, jobId);
    }
    return failure;
}
