#pragma once

// A CUPS server of a test's own, run as whichever user runs the test: its own configuration
// folder and local socket, our script filter and its MIME files in its folders, and three
// queues whose devices write files. Queue "book" takes PDF (so engine script reaches it through
// our filter); queue "postscript" is a PostScript printer no filter of ours reaches; queue
// "closed" takes PDF but accepts no jobs.

#include <cups/cups.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace cups_testing {

namespace fs = std::filesystem;

// The first of the candidates that exists, else "".
std::string FirstExisting(std::initializer_list<const char*> candidates);
void WriteText(const fs::path& path, const std::string& text);
// A PPD of a test printer with one filter line.
std::string Ppd(const std::string& model, const std::string& filter);

// Stopped and removed at the end (kept with QM_KEEP_CUPS set).
class TestCupsServer {
public:
    // Empty when it runs; otherwise why it could not be started.
    // `filter` is the script filter program, `mimeFolder` the folder of its MIME files; only the
    // queues named in `queues` are made.
    std::string Start(const std::string& filter, const std::filesystem::path& mimeFolder,
                      std::initializer_list<std::string> queues = {"book", "postscript",
                                                                   "closed"}) {
        const std::string cupsd = FirstExisting({"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"});
        const std::string exec =
            FirstExisting({"/usr/lib/cups/daemon/cups-exec", "/usr/libexec/cups/daemon/cups-exec"});
        if (cupsd.empty() || exec.empty()) {
            return "skip";
        }
        // A short path under /tmp: the socket's path must fit its address.
        char folder[] = "/tmp/qmcupsXXXXXX";
        if (mkdtemp(folder) == nullptr) {
            return "cannot make the server's folder";
        }
        root_ = folder;
        // Run as root, the server runs filters as its own unprivileged user, who must reach
        // them.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        for (const char* sub : {"bin/filter", "bin/daemon", "share/mime", "ppd", "spool/temp",
                                "cache", "state", "log", "out"}) {
            fs::create_directories(root_ / sub);
        }
        fs::create_symlink(exec, root_ / "bin/daemon/cups-exec");
        fs::copy_file(filter, root_ / "bin/filter/quillmark-scripttopdf");
        for (const char* file : {"quillmark.types", "quillmark.convs"}) {
            fs::copy_file(mimeFolder / file, root_ / "share/mime" / file);
        }
        // With no filter at all the server writes nothing to a file device, so the PDF printer
        // has a copying filter of its own.
        WriteText(root_ / "bin/filter/testcopy",
                  "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n");
        fs::permissions(root_ / "bin/filter/testcopy",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
        WriteText(root_ / "share/mime/test.types", "application/pdf pdf string(0,%PDF)\n"
                                                   "application/postscript ps string(0,%!)\n");
        WriteText(root_ / "ppd/book.ppd",
                  Ppd("PDF printer", "application/pdf application/pdf 0 testcopy"));
        WriteText(
            root_ / "ppd/postscript.ppd",
            Ppd("PostScript printer", "application/postscript application/postscript 0 testcopy"));
        fs::copy_file(root_ / "ppd/book.ppd", root_ / "ppd/closed.ppd");
        std::string printers;
        for (const std::string& queue : queues) {
            const bool accepting = queue != "closed";
            printers += std::string("<Printer ") + queue + ">\nState Idle\nAccepting " +
                        (accepting ? "Yes" : "No") + "\nDeviceURI file://" +
                        (root_ / "out" / queue).string() + "\n</Printer>\n";
        }
        WriteText(root_ / "printers.conf", printers);
        WriteText(root_ / "cupsd.conf", "Listen " + Socket() +
                                            "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                            "DefaultAuthType None\n<Location />\nOrder allow,deny\n"
                                            "Allow all\n</Location>\n<Policy default>\n"
                                            "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
        const std::string r = root_.string();
        WriteText(root_ / "cups-files.conf",
                  "ServerRoot " + r + "\nServerBin " + r + "/bin\nDataDir " + r +
                      "/share\nRequestRoot " + r + "/spool\nTempDir " + r +
                      "/spool/temp\nCacheDir " + r + "/cache\nStateDir " + r +
                      "/state\nAccessLog " + r + "/log/access_log\nErrorLog " + r +
                      "/log/error_log\nPageLog " + r + "/log/page_log\nPrintcap " + r +
                      "/printcap\nFileDevice Yes\n" +
                      // Run as root, the server runs filters as this user: not the person.
                      (geteuid() == 0 ? "User lp\nGroup lp\n" : ""));
        pid_ = fork();
        if (pid_ == 0) {
            const std::string conf = r + "/cupsd.conf";
            const std::string files = r + "/cups-files.conf";
            execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            if (http_t* http = Connect()) {
                httpClose(http);
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "the server did not start; see " + r + "/log/error_log";
    }

    ~TestCupsServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!root_.empty() && std::getenv("QM_KEEP_CUPS") == nullptr) {
            fs::remove_all(root_);
        }
    }

    std::string Socket() const { return (root_ / "cups.sock").string(); }
    fs::path Output(const std::string& queue) const { return root_ / "out" / queue; }
    http_t* Connect() const {
        return httpConnect2(Socket().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000,
                            nullptr);
    }

    // Gives the queue a job default, as an administrator does ("sides", "two-sided-long-edge"):
    // the server then lists it among the queue's options. False when the server refused it.
    bool SetQueueDefault(const std::string& queue, const std::string& option,
                         const std::string& value) const;

    // Waits until the queue's last job has ended; its name and copies, or false on time-out.
    bool WaitForLastJob(const std::string& queue, std::string& title, int& copies) const {
        http_t* http = Connect();
        bool ended = false;
        for (int i = 0; i < 1200 && http != nullptr && !ended; ++i) {
            cups_job_t* jobs = nullptr;
            const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
            if (count > 0) {
                const cups_job_t& last = jobs[count - 1];
                ended = last.state >= IPP_JSTATE_STOPPED;
                title = last.title != nullptr ? last.title : "";
                copies = Copies(http, last.id);
            }
            cupsFreeJobs(count, jobs);
            if (!ended) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        httpClose(http);
        return ended;
    }

    // A keyword attribute of the queue's last job ("print-color-mode"), empty when the job has
    // none or the queue no job.
    std::string LastJobKeyword(const std::string& queue, const char* attribute) const {
        http_t* http = Connect();
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
        std::string value;
        if (count > 0) {
            ipp_t* response = JobAttributes(http, jobs[count - 1].id);
            if (ipp_attribute_t* a = ippFindAttribute(response, attribute, IPP_TAG_KEYWORD)) {
                value = ippGetString(a, 0, nullptr);
            }
            ippDelete(response);
        }
        cupsFreeJobs(count, jobs);
        httpClose(http);
        return value;
    }

private:
    static ipp_t* JobAttributes(http_t* http, int jobId) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        return cupsDoRequest(http, request, "/");
    }

    static int Copies(http_t* http, int jobId) {
        ipp_t* response = JobAttributes(http, jobId);
        ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER);
        const int n = copies != nullptr ? ippGetInteger(copies, 0) : 0;
        ippDelete(response);
        return n;
    }

    fs::path root_;
    pid_t pid_ = -1;
};

} // namespace cups_testing
