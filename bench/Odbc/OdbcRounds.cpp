// Fetching 10,000 rows of 34 columns (the shape of the content database's image rows: the item,
// its location and its image columns) into memory, timed by the wall clock in interleaved rounds:
// - the SELECT through SQLite's own C API, values copied into the same row vectors;
// - the same SELECT through our layer on SQLite's ODBC driver;
// - the same SELECT through our layer on a private PostgreSQL server (when installed).
// Prints medians with the spread and the ratios to the anchor.
//
//   OdbcRounds [rounds] [rows]      defaults 11 and 10,000

#include "BenchSupport.h"
#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcDrivers.h"
#include "Odbc/testing/OdbcTestDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Fills an ImageRow table in a SQLite file, and in PostgreSQL when a server can be had, then times
// fetching the whole table by each route. Fill writes the rows through OdbcConnection on either
// back end; the raw sqlite3 handle is opened on the same file afterwards, so both SQLite routes
// read one set of rows. Each fetch runs inside Seconds, which ends the program when the row count
// is wrong. The times are kept per route, and SpreadOf turns them into the printed medians and
// ratios. This SELECT is shared by the routes, so they differ only in how the rows travel.
constexpr const char* kSelect =
    "SELECT ItemId, ItemType, Name, Description, CreationDate, DBHasThumbnail, LocationId, "
    "VolumeId, Position, Path, ImageType, WidthInPix, HeightInPix, Width, Height, OffsetX, "
    "OffsetY, BCrop, BMaintainCropRect, CropRectX, CropRectY, CropRectWidth, CropRectHeight, "
    "CropShapeType, CropShapePath, ZoomX, ZoomY, RotateAngle, RotateCentreX, RotateCentreY, "
    "BMirrorVert, BMirrorHorz, BFitInFillFrames, Keywords FROM ImageRow ORDER BY ItemId";

// Only the type of the generated key depends on the back end; the other 33 columns are declared
// alike, so the databases hold rows of the same shape.
std::string CreateTable(OdbcBackEnd backEnd) {
    return "CREATE TABLE ImageRow (ItemId " + std::string(OdbcGeneratedKeyType(backEnd)) +
           ", ItemType SMALLINT, Name VARCHAR(255), Description VARCHAR(255), CreationDate "
           "VARCHAR(32), DBHasThumbnail SMALLINT, LocationId INTEGER, VolumeId INTEGER, "
           "Position INTEGER, Path VARCHAR(1024), ImageType INTEGER, WidthInPix INTEGER, "
           "HeightInPix INTEGER, Width REAL, Height REAL, OffsetX REAL, OffsetY REAL, BCrop "
           "SMALLINT, BMaintainCropRect SMALLINT, CropRectX REAL, CropRectY REAL, CropRectWidth "
           "REAL, CropRectHeight REAL, CropShapeType SMALLINT, CropShapePath VARCHAR(255), ZoomX "
           "REAL, ZoomY REAL, RotateAngle REAL, RotateCentreX REAL, RotateCentreY REAL, "
           "BMirrorVert SMALLINT, BMirrorHorz SMALLINT, BFitInFillFrames SMALLINT, Keywords "
           "VARCHAR(255))";
}

// Makes the table, then adds the rows inside one transaction, because SQLite would otherwise
// commit each INSERT on its own and the fill would take far longer. False means that the table, a
// row or the commit failed, and main then gives up.
bool Fill(OdbcConnection& db, int rows) {
    if (!db.Execute(CreateTable(db.BackEnd()), {}) || !db.Begin()) {
        return false;
    }
    // ItemId is left out because the database generates it. The column names here, the
    // placeholders and the values below must keep the same order and number: 33 of each.
    std::string insert = "INSERT INTO ImageRow (ItemType";
    for (const char* c : {"Name",
                          "Description",
                          "CreationDate",
                          "DBHasThumbnail",
                          "LocationId",
                          "VolumeId",
                          "Position",
                          "Path",
                          "ImageType",
                          "WidthInPix",
                          "HeightInPix",
                          "Width",
                          "Height",
                          "OffsetX",
                          "OffsetY",
                          "BCrop",
                          "BMaintainCropRect",
                          "CropRectX",
                          "CropRectY",
                          "CropRectWidth",
                          "CropRectHeight",
                          "CropShapeType",
                          "CropShapePath",
                          "ZoomX",
                          "ZoomY",
                          "RotateAngle",
                          "RotateCentreX",
                          "RotateCentreY",
                          "BMirrorVert",
                          "BMirrorHorz",
                          "BFitInFillFrames",
                          "Keywords"}) {
        insert += std::string(", ") + c;
    }
    insert += ") VALUES (?";
    // ItemType has the first placeholder, written above; these 32 belong to the names in the list.
    // A column added to the list needs this count raised too.
    for (int i = 0; i < 32; ++i) {
        insert += ", ?";
    }
    insert += ")";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        // Quarters are exact in binary, so a REAL column of single precision keeps them without
        // rounding: row 250 gets 62.5.
        const double f = i * 0.25;
        // The values follow from the row number alone, so each database gets the same content. Row
        // 250, for example, has the path "[image]/pictures/folder 2/picture 250.tif",
        // DBHasThumbnail 0 and, as 250 % 3 is 1, BCrop false.
        const OdbcParams values = {1,
                                   "Image " + n,
                                   "A picture of thing " + n,
                                   "2026-01-01 00:00:00",
                                   i % 2,
                                   i,
                                   1,
                                   i,
                                   "[image]/pictures/folder " + std::to_string(i / 100) +
                                       "/picture " + n + ".tif",
                                   3,
                                   640,
                                   480,
                                   f,
                                   f,
                                   0.0,
                                   0.0,
                                   i % 3 == 0,
                                   1,
                                   f,
                                   f,
                                   f,
                                   f,
                                   0,
                                   "",
                                   1.0,
                                   1.0,
                                   90.0,
                                   f,
                                   f,
                                   0,
                                   0,
                                   1,
                                   "tree sky"};
        if (!db.Execute(insert, values)) {
            return false;
        }
    }
    return db.Commit().Ok();
}

// The anchor: the same rows through SQLite's own API into the same kind of memory.
std::vector<std::vector<OdbcValue>> RawRows(sqlite3* db) {
    std::vector<std::vector<OdbcValue>> rows;
    sqlite3_stmt* stmt = nullptr;
    // Preparing the statement is part of the timed work, as the layer's route also starts from the
    // SQL text in each round.
    if (sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr) != SQLITE_OK) {
        std::abort();
    }
    const int columns = sqlite3_column_count(stmt);
    // An error ends this loop just as the last row does. The count then falls short, and Seconds
    // stops the program.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // The row is made at full width with default values, so the columns can be assigned by
        // index. The reference holds only until the next emplace_back, which may move the rows.
        std::vector<OdbcValue>& row = rows.emplace_back(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row[c] = OdbcValue(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row[c] = OdbcValue(sqlite3_column_double(stmt, c));
                break;
            // A NULL leaves the default-constructed value in place.
            case SQLITE_NULL:
                break;
            default:
                // The bytes are copied because SQLite's pointer is good only until the next step
                // or the finalize. Taking the length from SQLite keeps text with embedded zero
                // bytes whole.
                row[c] = OdbcValue(
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Times one fetch. The callables build their rows and free them before returning the count, so the
// time covers releasing the memory as well as filling it.
double Seconds(const std::function<std::size_t()>& run, std::size_t expectedRows) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t rows = run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The check comes after the clock is read, so it costs the measurement nothing. A failed query
    // reports 0 rows, which can't match, since main asks for at least one.
    if (rows != expectedRows) {
        std::fprintf(stderr, "a round gave %zu rows, not %zu\n", rows, expectedRows);
        std::exit(1);
    }
    return took.count();
}

struct Spread {
    double median;
    double low;
    double high;
};

// Takes a copy, so sorting leaves the caller's rounds in order. The list must not be empty. Of 11
// values the median is the one at index 5; of an even number it is the upper of the middle two,
// index 2 of 4.
Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

void PrintRow(const char* what, const std::vector<double>& seconds) {
    const Spread s = SpreadOf(seconds);
    std::printf("  %-40s median %8.2f ms   spread %.2f .. %.2f ms\n", what, 1e3 * s.median,
                1e3 * s.low, 1e3 * s.high);
}

} // namespace

int main(int argc, char** argv) {
    // Text that isn't a number reads as 0 and is raised to 1, so there is at least one time for
    // SpreadOf to work on.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const int rowCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    const auto expected = static_cast<std::size_t>(rowCount);
    const std::filesystem::path folder = bench_support::MakeFolder("odbc-rounds");
    const std::string file = (folder / "content.db").string();

    std::string connectionString;
    OdbcConnection sqlite;
    if (!OdbcSqliteConnectionString(file, connectionString) ||
        !sqlite.OpenConnectionString(connectionString, OdbcAccess::ReadWrite) ||
        !Fill(sqlite, rowCount)) {
        std::fprintf(stderr, "cannot make the SQLite database\n");
        return 1;
    }
    sqlite3* raw = nullptr;
    // Opened after Fill has committed, so this second, read-only connection sees the finished
    // table.
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the SQLite database\n");
        return 1;
    }

    OdbcTestDatabase server(OdbcBackEnd::PostgreSQL);
    bool skip = false;
    // Doubles as the flag for the PostgreSQL route in the rounds and the report. Declared after
    // the server, it is destroyed before it, so the connection goes first.
    std::optional<OdbcConnection> postgres;
    const std::string serverError = server.Create(skip);
    // A server that can't be made only drops this route, with the reason printed; one that is
    // there but can't be opened or filled ends the program with 1.
    if (serverError.empty()) {
        postgres.emplace();
        if (!postgres->OpenConnectionString(server.AuthorConnectionString(),
                                            OdbcAccess::ReadWrite) ||
            !Fill(*postgres, rowCount)) {
            std::fprintf(stderr, "cannot fill the PostgreSQL database\n");
            return 1;
        }
    } else {
        std::printf("PostgreSQL left out: %s\n", serverError.c_str());
    }

    std::vector<double> rawTimes;
    std::vector<double> layerTimes;
    std::vector<double> postgresTimes;
    // Taking the routes in turn within a round spreads a slow spell of the machine over them,
    // instead of loading it onto one.
    for (int round = 0; round < rounds; ++round) {
        rawTimes.push_back(Seconds([&] { return RawRows(raw).size(); }, expected));
        layerTimes.push_back(Seconds(
            [&] {
                OdbcRows rows;
                return sqlite.Query(kSelect, {}, rows).Ok() ? rows.RowCount() : 0;
            },
            expected));
        if (postgres) {
            postgresTimes.push_back(Seconds(
                [&] {
                    OdbcRows rows;
                    return postgres->Query(kSelect, {}, rows).Ok() ? rows.RowCount() : 0;
                },
                expected));
        }
    }
    sqlite3_close(raw);

    std::printf("%d rows of 34 columns fetched into memory; %d interleaved rounds, wall time\n",
                rowCount, rounds);
    PrintRow("SQLite, its own C API", rawTimes);
    PrintRow("SQLite through the ODBC layer", layerTimes);
    // The layer's SQLite median is the numerator of the first ratio and the denominator of the
    // second: medians of 8, 12 and 18 ms print 1.50 and 1.50.
    const double layer = SpreadOf(layerTimes).median;
    std::printf("  layer / C API: %.2f\n", layer / SpreadOf(rawTimes).median);
    if (postgres) {
        PrintRow("PostgreSQL through the ODBC layer", postgresTimes);
        std::printf("  PostgreSQL / SQLite, both through the layer: %.2f\n",
                    SpreadOf(postgresTimes).median / layer);
    }
    std::error_code ignored;
    // With an error code given, a folder that can't be removed raises no exception, and the
    // finished run still returns 0.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
