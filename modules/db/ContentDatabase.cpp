#include "db/ContentDatabase.h"

#include "Debug/DebugStream.h"
#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_Files.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Paths.h"
#include "db/ContentCheck.h"
#include "db/ContentSchema.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLGetInfo's SQL_DATABASE_NAME.
constexpr uint16_t kInfoDatabaseName = 16;

struct SharedState {
    std::unique_ptr<OdbcConnection> connection;
    int32_t openCount = 0;
    std::string thumbnailFolder;
    std::optional<ContentDatabaseLocation> location;
    std::string connectionString;
    bool unusable = false;
};

SharedState& Shared() {
    static SharedState state;
    return state;
}

bool IsQuillmark(std::string_view name) {
    // Data-source names are matched without regard to case, as the driver manager does.
    return name.size() == kContentDataSource.size() &&
           strncasecmp(name.data(), kContentDataSource.data(), name.size()) == 0;
}

// A new embedded file gets its schema on a connection of its own that may write, whatever the
// caller asked for; a file left without one is removed, so that the next start tries again.
OdbcStatus CreateEmbeddedSchema(const ContentDatabaseLocation& location,
                                const std::string& connectionString) {
    OdbcConnection maker;
    OdbcStatus status = maker.OpenConnectionString(connectionString, OdbcAccess::ReadWrite);
    if (status) {
        status = CreateContentSchema(maker);
    }
    maker.Close();
    if (!status) {
        ::unlink(location.File().c_str());
    }
    return status;
}

OdbcStatus OpenQuillmark(OdbcConnection& connection, OdbcAccess access) {
    SharedState& state = Shared();
    if (!state.connectionString.empty()) {
        return connection.OpenConnectionString(state.connectionString, access);
    }
    const ContentDatabaseLocation location =
        state.location ? *state.location : ContentDatabaseLocation::Embedded();
    bool isNew = false;
    if (OdbcStatus status = location.Prepare(isNew); !status) {
        return status;
    }
    std::string connectionString;
    if (OdbcStatus status = location.ConnectionString(access, connectionString); !status) {
        return status;
    }
    if (isNew) {
        if (OdbcStatus status = CreateEmbeddedSchema(location, connectionString); !status) {
            return status;
        }
    }
    return connection.OpenConnectionString(connectionString, access);
}

// The thumbnail folder that belongs to the database being opened: the one given, else the one
// beside the embedded file. A server or another data source without a folder of its own has
// none that the check may tidy: the default folder holds the embedded database's thumbnails.
std::string OwnThumbnailFolder(std::string_view dataSource) {
    const SharedState& state = Shared();
    if (!state.thumbnailFolder.empty()) {
        return state.thumbnailFolder;
    }
    const bool embedded = IsQuillmark(dataSource) && state.connectionString.empty() &&
                          (!state.location || state.location->IsEmbedded());
    return embedded ? DefaultThumbnailFolder() : std::string();
}

} // namespace

void SetQuillmarkLocation(const ContentDatabaseLocation& location) {
    Shared().location = location;
}

void SetQuillmarkConnectionString(std::string connectionString) {
    Shared().connectionString = std::move(connectionString);
}

void OpenContentDatabase(bool readOnly, std::string_view dataSource,
                         std::string_view thumbnailFolder) {
    SharedState& state = Shared();
    if (state.openCount == 0 && !state.unusable) {
        const std::string_view name = dataSource.empty() ? kContentDataSource : dataSource;
        if (!thumbnailFolder.empty()) {
            state.thumbnailFolder = thumbnailFolder;
        }
        state.connection = std::make_unique<OdbcConnection>();
        const OdbcAccess access = readOnly ? OdbcAccess::ReadOnly : OdbcAccess::ReadWrite;
        OdbcStatus status = IsQuillmark(name) ? OpenQuillmark(*state.connection, access)
                                              : state.connection->OpenDataSource(name, access);
        if (status) {
            status = PrepareContentConnection(*state.connection);
        }
        if (!status) {
            state.connection->Close();
            ShowDatabaseError(status.Text());
        } else if (!readOnly) {
            // An author's start mends what a killed process or other hands left behind, and
            // says on the debug stream what that was.
            SetLastContentCheck(CheckContentDatabase(*state.connection, OwnThumbnailFolder(name),
                                                     ContentCheckMode::Repair));
            if (const ContentCheckReport& report = LastContentCheck();
                !report.completed || !report.Clean()) {
                GetDebugStream() << report.Summary();
            }
        }
    }
    ++state.openCount;
}

void SetContentDatabaseUnusable(bool unusable) {
    Shared().unusable = unusable;
}

void CloseContentDatabase() {
    SharedState& state = Shared();
    if (state.openCount <= 0) {
        return;
    }
    if (--state.openCount == 0) {
        state.connection.reset();
    }
}

OdbcConnection* GetContentDatabase() {
    return Shared().connection.get();
}

int32_t ContentDatabaseOpenCount() {
    return Shared().openCount;
}

void ShowDatabaseError(std::string_view text) {
    if (NoApplication() || Shared().unusable) {
        return;
    }
    std::string message = "ODBC error : ";
    message += text;
    (void)UT_GetApplicationServices()->ShowMessageBox(UT_MessageKind::Error, message);
}

std::string ThumbnailFile(std::string_view base, int64_t itemId) {
    char number[32];
    std::snprintf(number, sizeof number, "%.8lld", static_cast<long long>((itemId / 256) * 256));
    std::string file(base);
    AppendPathComponent(file, number);
    std::snprintf(number, sizeof number, "%.8lld.bmp", static_cast<long long>(itemId));
    AppendPathComponent(file, number);
    return file;
}

void ThumbnailPath(int32_t itemId, FileName& out) {
    const std::string& setting = Shared().thumbnailFolder;
    const std::string base = setting.empty() ? DefaultThumbnailFolder() : setting;
    if (base.empty()) {
        out = FileName();
        return;
    }
    const std::string file = ThumbnailFile(base, itemId);
    const std::string folder = file.substr(0, file.rfind(kPathSeparator));
    if (!FileExists(folder)) {
        // Only this level: the base folder is the user's or the program's to make.
        (void)::mkdir(folder.c_str(), 0777);
    }
    // A plain path, never held below a search root: such a name resolves only to files that
    // exist, and a thumbnail is asked for before it is written too.
    out = FileName();
    out.SetParts({}, {}, file, false);
}

void SetThumbnailBaseDir(std::string_view folder) {
    Shared().thumbnailFolder = folder;
}

const std::string& ThumbnailBaseDir() {
    return Shared().thumbnailFolder;
}

std::string DefaultThumbnailFolder() {
    const std::optional<ContentDatabaseLocation>& location = Shared().location;
    const std::string file = location && location->IsEmbedded() && !location->File().empty()
                                 ? location->File()
                                 : ContentDatabaseLocation::DefaultFile();
    const size_t last = file.rfind(kPathSeparator);
    if (last == std::string::npos) {
        return {};
    }
    return file.substr(0, last + 1) + "thumbnls";
}

bool ContentDatabaseInfo::GetInfoString(uint16_t infoType, std::string& out) const {
    if (connection_ == nullptr) {
        return false;
    }
    return connection_->GetInfoString(infoType, out).Ok();
}

bool ContentDatabaseInfo::GetDatabaseName(std::string& out) const {
    return GetInfoString(kInfoDatabaseName, out);
}

void ResetContentDatabase() {
    Shared() = SharedState();
    SetLastContentCheck({});
}
