#pragma once

// A print server of the tests' own: queues that take the formats a test gives them, and every
// call written down; any step can be made to fail. Also what the printing tests share of the
// environment and of files.

#include "pr/PrintQueueServer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class FakeQueueServer : public PrintQueueServer {
public:
    QueueLookup lookup = QueueLookup::Found;
    std::vector<std::string> formats;
    bool anyQueueTakes = true;
    bool create = true;
    bool start = true;
    bool write = true;
    bool finish = true;

    int32_t anyQueueQuestions = 0;
    std::vector<std::string> calls;
    std::vector<std::size_t> blocks;
    std::string data;

    QueueLookup DocumentFormats(std::string_view queue, std::vector<std::string>& found) override {
        calls.push_back("formats " + std::string(queue));
        found = formats;
        return lookup;
    }
    bool AnyQueueTakes(std::string_view format) override {
        ++anyQueueQuestions;
        return anyQueueTakes && std::find(formats.begin(), formats.end(), format) != formats.end();
    }
    bool CreateJob(std::string_view queue, std::string_view title, int32_t copies,
                   std::string_view colourMode, int32_t& jobId) override {
        calls.push_back("create " + std::string(queue) + " '" + std::string(title) + "' " +
                        std::to_string(copies) +
                        (colourMode.empty() ? "" : " " + std::string(colourMode)));
        jobId = 7;
        return create;
    }
    bool StartDocument(std::string_view, int32_t jobId, std::string_view name,
                       std::string_view format) override {
        calls.push_back("start " + std::to_string(jobId) + " '" + std::string(name) + "' " +
                        std::string(format));
        return start;
    }
    bool WriteData(std::span<const char> bytes) override {
        blocks.push_back(bytes.size());
        data.append(bytes.data(), bytes.size());
        return write;
    }
    bool FinishDocument(std::string_view) override {
        calls.push_back("finish");
        return finish;
    }
    void CancelJob(std::string_view, int32_t jobId) override {
        calls.push_back("cancel " + std::to_string(jobId));
    }
};

// The whole of a file.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// A private folder inside a test's scratch folder, made the user's runtime folder while the test
// runs, so temporary print files land there and not in the home folder.
class PrivateRuntimeFolder {
public:
    explicit PrivateRuntimeFolder(const std::filesystem::path& parent)
        : path_(Made(parent / "runtime")), environment_("XDG_RUNTIME_DIR", path_.string()) {}
    const std::filesystem::path& Path() const { return path_; }

private:
    static std::filesystem::path Made(const std::filesystem::path& path) {
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    std::filesystem::path path_;
    ScopedEnvironment environment_;
};
