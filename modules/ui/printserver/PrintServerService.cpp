/*
 * Takes print jobs over D-Bus, keeps them in a list and prints them one after the other. A
 * submitted job is checked, given its own copy of the script's descriptor and appended; a
 * zero-delay timer then renders the front job to a temporary PDF and sends that to a print queue.
 * Progress and completion go back as signals to the client that submitted the job. While printing_
 * is set the front entry belongs to PrintNext, and the other methods must leave it in place.
 */
#include "PrintServerService.h"

#include "pr/PrintQueueServer.h"
#include "pr/PrivateTempFile.h"
#include "pr/ScriptRender.h"
#include "ui/printing/PrintServerProtocol.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kPdfFormat = "application/pdf";
// The status of a job whose script could not be read or rendered.
constexpr int16_t kRenderFailed = 15002;
// The most copies one job may ask for.
constexpr int32_t kMostCopies = 999;
// The colour mode of a job printed in shades of grey.
constexpr const char* kMonochrome = "monochrome";

// Compares the exact type, without the conversions QVariant would offer: a 32-bit number is not
// taken where a 16-bit one is expected.
template <typename T>
bool Is(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<T>();
}

} // namespace

PrintServerService::PrintServerService(QDBusConnection bus, QueueFactory queues)
    : bus_(std::move(bus)), queues_(std::move(queues)) {}

PrintServerService::~PrintServerService() {
    // The descriptors are plain numbers that the list owns and that have to be closed by hand:
    // here, in Cancel, or at the end of PrintNext.
    for (const Job& job : jobs_) {
        ::close(job.fd);
    }
}

QString PrintServerService::introspect(const QString&) const {
    // Written by hand because a virtual object has no generated description. The argument types
    // and their order for SubmitJob have to match the checks in Submit: s is a string, h a file
    // descriptor, i a 32-bit and n a 16-bit number.
    return QStringLiteral(
        "<interface name=\"org.quillmark.PrintServer\">"
        "<method name=\"Version\"><arg type=\"d\" direction=\"out\"/></method>"
        "<method name=\"SubmitJob\"><arg name=\"document\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"script\" type=\"h\" direction=\"in\"/>"
        "<arg name=\"printer\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"copies\" type=\"i\" direction=\"in\"/>"
        "<arg name=\"jobValue\" type=\"n\" direction=\"in\"/>"
        "<arg name=\"colourMode\" type=\"s\" direction=\"in\"/>"
        "<arg type=\"i\" direction=\"out\"/></method>"
        "<method name=\"JobCount\"><arg type=\"n\" direction=\"out\"/></method>"
        "<method name=\"CancelJobs\"><arg type=\"i\" direction=\"out\"/></method>"
        "<method name=\"ReleaseJobs\"><arg type=\"i\" direction=\"out\"/></method>"
        "<signal name=\"PrintJobProgress\"><arg type=\"s\"/><arg type=\"n\"/></signal>"
        "<signal name=\"PrintJobComplete\"><arg type=\"s\"/><arg type=\"n\"/><arg type=\"s\"/>"
        "</signal></interface>");
}

bool PrintServerService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage ||
        message.interface() != QLatin1String(print_server::kPrintServerInterface)) {
        // False leaves the message to QtDBus; true means that it has been answered here.
        return false;
    }
    // The caller is who the bus says sent the call, never a name the call gives itself.
    const QString client = message.service();
    const QString method = message.member();
    QVariant answer;
    if (method == QLatin1String("Version") && message.arguments().isEmpty()) {
        answer = kVersion;
    } else if (method == QLatin1String("SubmitJob")) {
        // Submit checks its own arguments and answers 0 for wrong ones, whereas the other methods
        // called with arguments end as unknown methods below.
        answer = Submit(message);
    } else if (method == QLatin1String("JobCount") && message.arguments().isEmpty()) {
        // Wrapped as short so that the reply carries the 16-bit type the description promises; a
        // plain integer would go out as 32 bits.
        answer = QVariant::fromValue<short>(JobCount(client));
    } else if (method == QLatin1String("CancelJobs") && message.arguments().isEmpty()) {
        answer = Cancel(client);
    } else if (method == QLatin1String("ReleaseJobs") && message.arguments().isEmpty()) {
        answer = Release(client);
    } else {
        bus_.send(message.createErrorReply(QDBusError::UnknownMethod, method));
        return true;
    }
    bus_.send(message.createReply(answer));
    return true;
}

int16_t PrintServerService::JobCount(const QString& client) const {
    const auto count = std::count_if(jobs_.begin(), jobs_.end(), [&](const Job& job) {
        return job.client == client && !job.released;
    });
    // Capped to what the reply can carry: 40000 jobs would be told as 32767 instead of turning
    // negative.
    return static_cast<int16_t>(std::min<std::ptrdiff_t>(count, INT16_MAX));
}

int32_t PrintServerService::Submit(const QDBusMessage& message) {
    const QList<QVariant> a = message.arguments();
    // The size is tested first, as the indexes after it rely on six arguments. Every refusal in
    // this method returns 0 and leaves the list unchanged.
    if (a.size() != 6 || !Is<QString>(a[0]) || !Is<QDBusUnixFileDescriptor>(a[1]) ||
        !Is<QString>(a[2]) || !Is<int32_t>(a[3]) || !Is<short>(a[4]) || !Is<QString>(a[5])) {
        return 0;
    }
    // Only the modes the queues know go on to them.
    const QString colourMode = a[5].toString();
    if (!colourMode.isEmpty() && colourMode != QLatin1String(kMonochrome) &&
        colourMode != QLatin1String("color")) {
        return 0;
    }
    const auto script = a[1].value<QDBusUnixFileDescriptor>();
    const int32_t copies = a[3].toInt();
    // Only a file is read: a pipe or a device could hold the server forever.
    struct stat info {};
    if (!script.isValid() || ::fstat(script.fileDescriptor(), &info) != 0 ||
        !S_ISREG(info.st_mode) || a[2].toString().isEmpty() || copies < 1 || copies > kMostCopies) {
        return 0;
    }
    Job job;
    // The descriptor in the message is closed along with it, long before the job's turn, so the
    // job needs its own. A duplicate shares the read position with the sender's, which is why
    // PrintNext rewinds it.
    job.fd = ::dup(script.fileDescriptor());
    if (job.fd < 0) {
        return 0;
    }
    // Numbered only after the last refusal. PrintNext finds the job again by this number.
    job.id = nextId_++;
    job.client = message.service();
    job.document = a[0].toString();
    job.printer = a[2].toString();
    job.copies = copies;
    job.colourMode = colourMode;
    jobs_.push_back(job);
    ScheduleNext();
    return job.id;
}

int32_t PrintServerService::Cancel(const QString& client) {
    int32_t cancelled = 0;
    // The job being printed (the first while printing) runs to its end.
    const auto first = jobs_.begin() + (printing_ ? 1 : 0);
    for (auto it = first; it != jobs_.end();) {
        // Released jobs stay, as their client has given them up to be printed without it. If one
        // client has the printing job and two waiting ones, the answer is 2.
        if (it->client == client && !it->released) {
            ::close(it->fd);
            it = jobs_.erase(it);
            ++cancelled;
        } else {
            ++it;
        }
    }
    return cancelled;
}

int32_t PrintServerService::Release(const QString& client) {
    int32_t released = 0;
    for (Job& job : jobs_) {
        if (job.client == client && !job.released) {
            // The job still prints, but it is no longer counted or cancelled for the client, and
            // its completion is not signalled.
            job.released = true;
            ++released;
        }
    }
    return released;
}

void PrintServerService::ScheduleNext() {
    // Allows one pending timer at most. During a print nothing is scheduled, because PrintNext
    // calls this again when it is done.
    if (scheduled_ || printing_ || jobs_.empty()) {
        return;
    }
    scheduled_ = true;
    // Printed from the event loop, after the reply that took the job has gone.
    QTimer::singleShot(0, [this] {
        // Reset before printing; otherwise the ScheduleNext at the end of PrintNext would return
        // early and the remaining jobs would wait.
        scheduled_ = false;
        PrintNext();
    });
}

void PrintServerService::PrintNext() {
    // The waiting jobs may have been cancelled between scheduling and now.
    if (jobs_.empty()) {
        return;
    }
    printing_ = true;
    // A copy, since the list may change while the job is printed. It shares the descriptor with
    // the list's entry, which is closed only once, below.
    Job job = jobs_.front();
    std::string errorText;
    int16_t status = 0;
    std::string pdf;
    const int pdfFd = MakePrivateTempFile("qmserver", ".pdf", pdf);
    // The stream gets a further duplicate, because fclose closes what it was given and the job's
    // own descriptor is closed separately.
    std::FILE* script = ::lseek(job.fd, 0, SEEK_SET) == 0 ? ::fdopen(::dup(job.fd), "rb") : nullptr;
    if (pdfFd < 0 || script == nullptr) {
        status = kRenderFailed;
        errorText = pdfFd < 0 ? "there is no private folder for the printed file"
                              : "the job's script could not be read";
    } else {
        bool pageOpen = false;
        const bool rendered = RenderScriptToFile(
            script, pdf, ScriptOutputFormat::Pdf, errorText,
            [&](int32_t percent) {
                // A percentage of 0 starts a page, so it also ends the one before. Calls with 0,
                // 10, 25, 75, 100 and then 0 signal 0, 25, 75, then 100 for the finished page and
                // 0 for the new one.
                if (percent == 0 && pageOpen) {
                    Progress(job, 100);
                }
                pageOpen = true;
                if (percent % 25 == 0 && percent < 100) {
                    Progress(job, static_cast<int16_t>(percent));
                }
                return true;
            },
            job.colourMode == QLatin1String(kMonochrome) ? ScriptColours::Grey
                                                         : ScriptColours::AsDrawn);
        if (!rendered) {
            status = kRenderFailed;
        } else {
            // No further page start follows the last page, so its 100 is sent here.
            if (pageOpen) {
                Progress(job, 100);
            }
            // The queue server is made per job and only after rendering succeeded, so a broken
            // script does not reach a queue.
            const std::unique_ptr<PrintQueueServer> queues = queues_();
            const QueueDocument document{job.printer.toStdString(),   pdf,
                                         std::string(kPdfFormat),     job.document.toStdString(),
                                         job.document.toStdString(),  job.copies,
                                         job.colourMode.toStdString()};
            status = static_cast<int16_t>(SendToQueue(*queues, document));
        }
    }
    if (script != nullptr) {
        std::fclose(script);
    }
    // The temporary file is removed whether or not rendering or sending worked.
    if (pdfFd >= 0) {
        ::close(pdfFd);
        ::unlink(pdf.c_str());
    }
    // Dropped before its end is told, so a count asked on the news no longer holds it. A job
    // cancelled meanwhile is not in the list any more.
    const auto it =
        std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.id == job.id; });
    if (it != jobs_.end()) {
        // The client may have released the job while the copy was printing; the list's entry has
        // the current state and decides whether Complete signals.
        job.released = it->released;
        ::close(it->fd);
        jobs_.erase(it);
    }
    // Cleared only after the entry is erased, since Cancel takes the first entry for the printing
    // one while this is set, and before ScheduleNext, which would do nothing otherwise.
    printing_ = false;
    Complete(job, status, errorText);
    ScheduleNext();
}

void PrintServerService::Progress(const Job& job, int16_t percent) {
    if (job.released) {
        return;
    }
    // Addressed to the submitting client alone, so other programs on the bus do not receive its
    // document names.
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        job.client, print_server::kPrintServerPath, print_server::kPrintServerInterface,
        print_server::kProgressSignal);
    signal << job.document << QVariant::fromValue<short>(percent);
    bus_.send(signal);
}

void PrintServerService::Complete(const Job& job, int16_t status, const std::string& errorText) {
    if (job.released) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        job.client, print_server::kPrintServerPath, print_server::kPrintServerInterface,
        print_server::kCompleteSignal);
    // The document's name tells the client which job ended; status and text come from rendering
    // or, for the status, from sending to the queue.
    signal << job.document << QVariant::fromValue<short>(status)
           << QString::fromStdString(errorText);
    bus_.send(signal);
}
