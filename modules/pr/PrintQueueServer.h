#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the print server answered about one queue.
enum class QueueLookup { Found, NoSuchQueue, Unreadable };

// The print server's queues, as far as printing needs them: which document formats a queue
// takes, and one job of one document sent to it. CupsQueueServer is the real one; tests give
// their own. The program only reads the server's queue configuration, never changes it.
class PrintQueueServer {
public:
    virtual ~PrintQueueServer();

    // The document formats (MIME types) the queue takes.
    virtual QueueLookup DocumentFormats(std::string_view queue,
                                        std::vector<std::string>& formats) = 0;
    // Whether any queue of the server takes the format.
    virtual bool AnyQueueTakes(std::string_view format) = 0;

    // A job of one document: created, its document started, written in blocks and finished.
    // A job left after a failed step is cancelled with CancelJob. `colourMode` is the job's
    // "print-color-mode" ("monochrome", "color"), or empty to leave the queue's own.
    virtual bool CreateJob(std::string_view queue, std::string_view title, int32_t copies,
                           std::string_view colourMode, int32_t& jobId) = 0;
    virtual bool StartDocument(std::string_view queue, int32_t jobId, std::string_view documentName,
                               std::string_view format) = 0;
    virtual bool WriteData(std::span<const char> data) = 0;
    virtual bool FinishDocument(std::string_view queue) = 0;
    virtual void CancelJob(std::string_view queue, int32_t jobId) = 0;
};

// The numbers of the messages that tell which step of sending a job failed.
namespace SpoolMessage {
inline constexpr int32_t kNoQueue = 15071;
inline constexpr int32_t kQueueUnreadable = 15072;
// The queue does not take the document's format (for a script: the queue has no script filter).
inline constexpr int32_t kFormatRefused = 15073;
inline constexpr int32_t kCreateJob = 15074;
inline constexpr int32_t kStartDocument = 15075;
inline constexpr int32_t kOpenFile = 15076;
inline constexpr int32_t kWrite = 15077;
} // namespace SpoolMessage

// One file to be printed on a queue.
struct QueueDocument {
    std::string queue;
    std::string file;
    std::string format;
    std::string title;
    std::string documentName;
    int32_t copies = 1;
    // The job's "print-color-mode", or empty for the queue's own setting.
    std::string colourMode;
};

inline constexpr std::size_t kSpoolBlock = 10000;

// Sends the file to its queue as a job of one document, the bytes unchanged, in blocks of
// kSpoolBlock bytes. 0 when the server took the whole document, otherwise the message of the
// step that failed; a job made before the failure is cancelled, so nothing half-sent prints.
[[nodiscard]] int32_t SendToQueue(PrintQueueServer& server, const QueueDocument& document);
