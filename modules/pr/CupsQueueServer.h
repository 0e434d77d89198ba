#pragma once

#include "pr/PrintQueueServer.h"

#include <string>

typedef struct _http_s http_t;

// The queues of a CUPS server, reached over one connection of our own: the default server
// (the user's choice in CUPS_SERVER or client.conf), or the given address, which may be a
// local socket path.
class CupsQueueServer : public PrintQueueServer {
public:
    // `server` empty: the default server.
    explicit CupsQueueServer(std::string server = {});
    ~CupsQueueServer() override;
    CupsQueueServer(const CupsQueueServer&) = delete;
    CupsQueueServer& operator=(const CupsQueueServer&) = delete;

    QueueLookup DocumentFormats(std::string_view queue, std::vector<std::string>& formats) override;
    bool AnyQueueTakes(std::string_view format) override;
    bool CreateJob(std::string_view queue, std::string_view title, int32_t copies,
                   std::string_view colourMode, int32_t& jobId) override;
    bool StartDocument(std::string_view queue, int32_t jobId, std::string_view documentName,
                       std::string_view format) override;
    bool WriteData(std::span<const char> data) override;
    bool FinishDocument(std::string_view queue) override;
    void CancelJob(std::string_view queue, int32_t jobId) override;

private:
    // The connection, made on first use; null when the server cannot be reached.
    http_t* Connection();

    std::string server_;
    http_t* http_ = nullptr;
};
