// quillmark-make-content: writes the sample content collection.
//
//   quillmark-make-content <folder>
//       the collection with a new embedded database, <folder>/content.db
//   quillmark-make-content --server host=...,port=...,database=...,user=... <folder>
//       the same collection loaded into a PostgreSQL database (its schema made when missing);
//       the files and thumbnails still go into <folder>, which the program's search roots and
//       thumbnail folder must then name.
//   quillmark-make-content --first-start
//       the collection in the user's data folder, beside the embedded database the program
//       opens, when that database does not exist yet; nothing otherwise.

#include "Odbc/ContentDatabaseLocation.h"
#include "make_content/ContentCollection.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

int Usage() {
    std::fputs("usage: quillmark-make-content [--server host=H,port=P,database=D,user=U] "
               "<folder>\n"
               "       quillmark-make-content --first-start\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--first-start") {
        const std::string database = ContentDatabaseLocation::DefaultFile();
        if (database.empty()) {
            std::fputs("quillmark-make-content: no data folder (HOME is not set)\n", stderr);
            return 1;
        }
        const std::string failed = content_collection::EnsureFirstStartContent(database);
        if (!failed.empty()) {
            std::fprintf(stderr, "quillmark-make-content: %s\n", failed.c_str());
            return 1;
        }
        return 0;
    }
    std::string settings;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--server" && i + 1 < argc) {
            settings = argv[++i];
        } else if (!arg.starts_with("-") && folder.empty()) {
            folder = arg;
        } else {
            return Usage();
        }
    }
    if (folder.empty()) {
        return Usage();
    }
    const auto start = std::chrono::steady_clock::now();
    std::string failed;
    if (settings.empty()) {
        failed = content_collection::MakeContentCollection(folder);
    } else {
        const std::string connection = content_collection::ServerConnectionString(settings, failed);
        if (failed.empty()) {
            failed = content_collection::LoadIntoDatabase(
                connection, folder,
                folder + "/" + std::string(content_collection::kThumbnailFolderName));
        }
    }
    if (!failed.empty()) {
        std::fprintf(stderr, "quillmark-make-content: %s\n", failed.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sample content made in %s (%.2f s)\n", folder.c_str(), seconds);
    return 0;
}
