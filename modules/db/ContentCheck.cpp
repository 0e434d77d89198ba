/*
 * Looks for rows and thumbnail files that no longer match each other in the content database and,
 * when repairing on a writable connection, mends them. CheckContentDatabase drives a Check object,
 * which runs the SQL and writes findings and the latest error text straight into the report being
 * built. Dangling rows come first, then thumbnail claims, both inside one transaction when
 * repairing; orphaned files are handled only after the commit, because a deleted file cannot be
 * rolled back. An empty thumbnail folder skips both thumbnail steps. One report is also kept for
 * the whole process, so that it can be read after the check.
 */
#include "db/ContentCheck.h"

#include "Utility/UT_Files.h"
#include "db/ContentDatabase.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

namespace {

// A table whose rows hang on other rows, and the condition that finds the rows one of whose
// ends is missing. The names are this file's own: nothing from outside enters the statements.
struct Dependent {
    // Both texts are pasted into the SELECT COUNT and the DELETE alike, so the rows counted are
    // chosen by the same condition as the rows deleted.
    std::string_view table;
    std::string_view orphaned;
};

// Adjacent string literals join at compile time: QM_NO_ITEM("Book.ItemId") becomes NOT EXISTS
// (SELECT 1 FROM Item WHERE Item.ItemId = Book.ItemId). The inner query refers to the outer table
// by name, so the column must be qualified. A NULL column equals no key and therefore counts as
// dangling.
#define QM_NO_ROW(table, key, column)                                                              \
    "NOT EXISTS (SELECT 1 FROM " table " WHERE " table "." key " = " column ")"
#define QM_NO_ITEM(column) QM_NO_ROW("Item", "ItemId", column)

// The array order is the order of the checks and of the entries in the report. A link row is
// dangling as soon as either end is missing, hence the OR.
constexpr std::array<Dependent, 5> kDependents{{
    {"ParentChildLink",
     QM_NO_ITEM("ParentChildLink.ParentId") " OR " QM_NO_ITEM("ParentChildLink.ChildId")},
    {"FolderMemberLink",
     QM_NO_ITEM("FolderMemberLink.ParentId") " OR " QM_NO_ITEM("FolderMemberLink.ChildId")},
    {"ItemLocationLink", QM_NO_ITEM("ItemLocationLink.ItemId") " OR " QM_NO_ROW(
                             "Location", "LocationId", "ItemLocationLink.LocationId")},
    {"Book", QM_NO_ITEM("Book.ItemId")},
    {"Image", QM_NO_ITEM("Image.ItemId")},
}};

#undef QM_NO_ITEM
#undef QM_NO_ROW

// A function-local static is built on first use, so the report exists, empty and not completed,
// even before any check has run.
ContentCheckReport& Last() {
    static ContentCheckReport report;
    return report;
}

// The Item ids named by the thumbnail files under the folder: <sub>/<id>.bmp where the file's
// path is exactly the one ThumbnailFile gives for the id.
std::vector<std::pair<int64_t, std::string>> ThumbnailFiles(const std::string& base) {
    namespace fs = std::filesystem;
    // Errors go into error codes instead of exceptions. A folder that is missing or cannot be read
    // ends the walk, and the files gathered so far are returned.
    std::vector<std::pair<int64_t, std::string>> files;
    std::error_code error;
    for (fs::directory_iterator sub(base, error), end; !error && sub != end; sub.increment(error)) {
        std::error_code kind;
        // is_directory follows symbolic links, so the second test is what keeps the walk from
        // entering a linked folder elsewhere.
        if (!sub->is_directory(kind) || sub->is_symlink(kind)) {
            continue;
        }
        std::error_code inner;
        for (fs::directory_iterator file(sub->path(), inner); !inner && file != end;
             file.increment(inner)) {
            const std::string name = file->path().filename().string();
            // The length test leaves at least one character before ".bmp" for the number parser.
            if (name.size() <= 4 || !name.ends_with(".bmp") || !file->is_regular_file(kind)) {
                continue;
            }
            int64_t id = -1;
            const char* last = name.data() + name.size() - 4;
            const auto [parsed, ec] = std::from_chars(name.data(), last, id);
            // The whole stem must be a number: "12a.bmp" stops the parser before the suffix and is
            // passed over, as is a negative id.
            if (ec != std::errc() || parsed != last || id < 0) {
                continue;
            }
            const std::string path = file->path().string();
            // Building the path anew from the id rejects look-alikes. For 1000 only
            // 00000768/00001000.bmp matches; 1000.bmp, or the right name in another subfolder,
            // parses to the same id but is left alone.
            if (ThumbnailFile(base, id) == path) {
                files.emplace_back(id, path);
            }
        }
    }
    return files;
}

// Holds references only, so the connection and the report must outlive it. Its bool methods return
// false when a statement fails, with the reason already in the report.
class Check {
public:
    Check(OdbcConnection& connection, ContentCheckReport& report)
        : connection_(connection), report_(report) {}

    bool Count(std::string_view sql, int64_t& count) {
        OdbcRows rows;
        if (!Ran(connection_.Query(sql, {}, rows))) {
            return false;
        }
        // COUNT(*) without grouping yields exactly one row, so the first field can be read without
        // testing for the end.
        count = rows.Field(0).AsInteger();
        return true;
    }

    bool Ran(const OdbcStatus& status) {
        if (!status) {
            report_.error = status.Text();
        }
        return status.Ok();
    }

    // The dangling rows of every dependent table, deleted when repairing.
    bool Links(bool repair) {
        for (const Dependent& dependent : kDependents) {
            const std::string where = " WHERE " + std::string(dependent.orphaned);
            int64_t count = 0;
            if (!Count("SELECT COUNT(*) FROM " + std::string(dependent.table) + where, count)) {
                return false;
            }
            // Recorded before the delete and even when the count is zero, so the report keeps the
            // number found and lists each table that was reached.
            report_.dangling.push_back({std::string(dependent.table), count});
            if (repair && count > 0 &&
                !Ran(connection_.Execute("DELETE FROM " + std::string(dependent.table) + where,
                                         {}))) {
                return false;
            }
        }
        return true;
    }

    // Items that claim a thumbnail whose file is missing; their claims cleared when repairing.
    bool Claims(const std::string& base, bool repair) {
        OdbcRows rows;
        if (!Ran(
                connection_.Query("SELECT ItemId FROM Item WHERE DBHasThumbnail <> 0", {}, rows))) {
            return false;
        }
        for (; !rows.IsEnd(); rows.MoveNext()) {
            const int64_t id = rows.Field(0).AsInteger();
            if (!FileExists(ThumbnailFile(base, id))) {
                report_.missingThumbnails.push_back(id);
            }
        }
        if (!repair) {
            return true;
        }
        // The ids were all collected above, so the updates start only once the reading loop is
        // over.
        for (const int64_t id : report_.missingThumbnails) {
            if (!Ran(connection_.Execute("UPDATE Item SET DBHasThumbnail = 0 WHERE ItemId = ?",
                                         {id}))) {
                return false;
            }
        }
        return true;
    }

    // Thumbnail files of items no row holds; removed when repairing. The files are listed
    // before the ids are read (see the header).
    bool Orphans(const std::string& base, bool repair) {
        const auto files = ThumbnailFiles(base);
        // With no candidate files there is nothing to compare, which saves reading every Item id.
        if (files.empty()) {
            return true;
        }
        OdbcRows rows;
        if (!Ran(connection_.Query("SELECT ItemId FROM Item", {}, rows))) {
            return false;
        }
        std::unordered_set<int64_t> ids;
        for (; !rows.IsEnd(); rows.MoveNext()) {
            ids.insert(rows.Field(0).AsInteger());
        }
        for (const auto& [id, path] : files) {
            if (ids.contains(id)) {
                continue;
            }
            report_.orphanThumbnails.push_back(path);
            // A file that has vanished in the meantime (ENOENT) counts as removed. Other failures
            // do not stop the loop; the path then stands in both lists, which Summary relies on.
            if (repair && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
                report_.unremovedThumbnails.push_back(path);
            }
        }
        return true;
    }

private:
    OdbcConnection& connection_;
    ContentCheckReport& report_;
};

} // namespace

int64_t ContentCheckReport::DanglingRows() const {
    int64_t total = 0;
    for (const Dangling& d : dangling) {
        total += d.rows;
    }
    return total;
}

// Unremoved files need no test, being a subset of the orphans. A check that failed early can also
// pass here, so callers must look at completed as well.
bool ContentCheckReport::Clean() const {
    return DanglingRows() == 0 && missingThumbnails.empty() && orphanThumbnails.empty();
}

std::string ContentCheckReport::Summary() const {
    std::string text;
    const auto line = [&text](const std::string& s) { text += s + "\n"; };
    const std::string done = repaired ? "removed" : "found";
    if (!completed) {
        line("content database check failed: " + error);
    }
    for (const Dangling& d : dangling) {
        if (d.rows > 0) {
            line(d.table + ": " + std::to_string(d.rows) + " rows pointing at no row " + done);
        }
    }
    if (!missingThumbnails.empty()) {
        line(std::to_string(missingThumbnails.size()) + " thumbnail claims without a file " +
             (repaired ? "cleared" : "found"));
    }
    if (!orphanThumbnails.empty()) {
        // With five orphans of which two could not be removed, this line says 3 and the loop below
        // names the other two. When only reporting, nothing is unremoved and the full number
        // appears.
        line(std::to_string(orphanThumbnails.size() - unremovedThumbnails.size()) +
             " thumbnail files without a row " + done);
    }
    for (const std::string& path : unremovedThumbnails) {
        line("could not remove " + path);
    }
    return text.empty() ? "content database consistent\n" : text;
}

ContentCheckReport CheckContentDatabase(OdbcConnection& connection,
                                        std::string_view thumbnailFolder, ContentCheckMode mode) {
    ContentCheckReport report;
    const bool repair = mode == ContentCheckMode::Repair && !connection.IsReadOnly();
    const std::string base(thumbnailFolder);
    report.thumbnailsChecked = !base.empty();
    Check check(connection, report);
    // A closed connection is turned into an error status, so that Ran records its text like that
    // of any failed statement.
    if (!check.Ran(connection.IsOpen() ? OdbcStatus()
                                       : OdbcStatus::Error(OdbcFailure::NotOpen,
                                                           "the content database is not open"))) {
        return report;
    }
    if (repair && !check.Ran(connection.Begin())) {
        return report;
    }
    // Short-circuiting matters: after a failure in Links, Claims does not run and cannot overwrite
    // the error text.
    bool ok = check.Links(repair) && (base.empty() || check.Claims(base, repair));
    if (repair) {
        // The rollback's own status is discarded, which keeps the error of the statement that
        // failed in the report.
        ok = ok ? check.Ran(connection.Commit()) : ((void)connection.Rollback(), false);
    }
    if (!ok) {
        // Nothing was changed: what was found before the failure is not what the database holds
        // any more once the check is over, so it is not reported as done.
        report.repaired = false;
        return report;
    }
    // Set only now that the commit has succeeded; Summary words its lines by this flag.
    report.repaired = repair;
    if (!base.empty() && !check.Orphans(base, repair)) {
        return report;
    }
    report.completed = true;
    return report;
}

const ContentCheckReport& LastContentCheck() {
    return Last();
}

// Assigns into the one kept object, so a reference obtained earlier from LastContentCheck shows
// the new report.
void SetLastContentCheck(ContentCheckReport report) {
    Last() = std::move(report);
}
