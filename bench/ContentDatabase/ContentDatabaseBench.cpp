// ImagesAll over 10,000 images, read into records (the item, location and image values a
// browser reads) on the embedded database, beside the same SELECT stepped through SQLite's own
// C API, and the records read from the private PostgreSQL server through libpq (the route of a
// connection string naming PostgreSQL's driver) and through its ODBC driver (a named data
// source, in an odbc.ini of the benchmark's own). Google Benchmark times each alone; then the
// four run in turn for a number of interleaved rounds, timed by the wall clock, and the medians
// and spread are printed with the ratios the design aims at (records within 1.5x of the raw
// query, PostgreSQL within 2x of SQLite).
//
//   ContentDatabaseBench [--rounds=N] [benchmark flags]     default 11 rounds

#include "BenchRounds.h"
#include "BenchSupport.h"
#include "Odbc/OdbcDrivers.h"
#include "Odbc/testing/PostgresTestServer.h"
#include "db/ContentSchema.h"
#include "db/ContentTables.h"
#include "db/DB_SelectRecordset.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kImages = 10000;

constexpr std::array<std::string_view, 1> kNoColumns{"Item.ItemId"};

// The images of ImagesAll as a browser takes them: each row into the values of the item, the
// location and the image table record sets.
class ImageRecords : public DB_SelectRecordset {
public:
    explicit ImageRecords(OdbcConnection* connection)
        : DB_SelectRecordset("Item", kNoColumns, connection), item_(connection),
          location_(connection), image_(connection) {}

    bool TakeCurrent() override {
        const std::span<const OdbcValue> row = CurrentRow();
        return item_.TakeFrom(row.subspan(0, 6)) && location_.TakeFrom(row.subspan(6, 4)) &&
               image_.TakeFrom(row.subspan(10));
    }
    bool AddRecord() override { return false; }
    bool UpdateRecord() override { return false; }
    bool DeleteRecord() override { return false; }
    bool GetDescription(std::string& out) override { return (out = item_.description, true); }
    bool GetName(std::string& out) override { return (out = item_.name, true); }
    void GetThumbnailPath(FileName&) override {}
    int32_t GetItemId() override { return item_.itemId; }
    bool HasThumbnails() override { return true; }
    bool SelectAll() override { return Select(ContentProcedure::kImagesAll); }

    const DB_ImageTbl& Image() const { return image_; }

private:
    DB_ItemTbl item_;
    DB_LocationTbl location_;
    DB_ImageTbl image_;
};

void Fail(const std::string& what) {
    std::fprintf(stderr, "ContentDatabaseBench: %s\n", what.c_str());
    std::exit(1);
}

// 10,000 images, each with its Image, Location and ItemLocationLink rows; every tenth cropped.
void Fill(OdbcConnection& db) {
    if (!CreateContentSchema(db) || !PrepareContentConnection(db) || !db.Begin()) {
        Fail("could not make the content schema");
    }
    for (int i = 0; i < kImages; ++i) {
        int64_t item = 0;
        const std::string name = "image " + std::to_string(i);
        if (!db.Insert("INSERT INTO Item (ItemType, Name, Description) VALUES (1, ?, ?)",
                       {name, "a picture for the benchmark"}, "ItemId", item) ||
            !db.Execute("INSERT INTO Image (ItemId, ImageType, WidthInPix, HeightInPix, Width, "
                        "Height, BCrop, CropRectX, CropRectY, CropRectWidth, CropRectHeight, "
                        "RotateAngle) VALUES (?, 2, 1024, 768, 86.7, 65.0, ?, 1, 2, 30, 40, 90)",
                        {item, i % 10 == 0 ? 1 : 0})) {
            Fail("could not add an image");
        }
        int64_t location = 0;
        if (!db.Insert("INSERT INTO Location (VolumeId, Path) VALUES (1, ?)",
                       {"[image]/pictures/folder " + std::to_string(i / 100) + "/" + name + ".png"},
                       "LocationId", location) ||
            !db.Execute("INSERT INTO ItemLocationLink (ItemId, LocationId) VALUES (?, ?)",
                        {item, location})) {
            Fail("could not add a location");
        }
    }
    if (!db.Commit()) {
        Fail("could not commit the images");
    }
}

int RecordsOnce(OdbcConnection& db) {
    ImageRecords records(&db);
    int rows = 0;
    for (bool more = records.SelectAll(); more && !records.AtEnd(); records.Next()) {
        benchmark::DoNotOptimize(records.Image().link.rotation);
        ++rows;
    }
    return rows;
}

// The same SELECT through SQLite's own API, each column read as the records read it.
int RawOnce(sqlite3* raw, const std::string& select) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, select.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        Fail(sqlite3_errmsg(raw));
    }
    int rows = 0;
    std::string text;
    double sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                sum += static_cast<double>(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(statement, c);
                break;
            case SQLITE_TEXT:
                text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                            static_cast<size_t>(sqlite3_column_bytes(statement, c)));
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(text);
    return rows;
}

struct Fixture {
    std::filesystem::path folder;
    OdbcConnection sqlite;
    sqlite3* raw = nullptr;
    std::unique_ptr<OdbcConnection> postgres;     // libpq; null when no server could be started
    std::unique_ptr<OdbcConnection> postgresOdbc; // the same database through the ODBC driver
    std::string select = ContentProcedureSelect("ImagesAll");
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// A data source of the benchmark's own names the server, so that the connection keeps to the
// driver manager and PostgreSQL's ODBC driver.
void OpenThroughOdbc(Fixture& f, const PostgresTestServer& server, const std::string& database) {
    const std::string driver = OdbcDrivers::Postgres();
    if (driver.empty()) {
        std::printf("PostgreSQL through ODBC skipped: no psqlodbcw.so\n");
        return;
    }
    const std::filesystem::path ini = f.folder / "odbc.ini";
    std::ofstream(ini) << "[QuillmarkBench]\nDriver = " << driver
                       << "\nServername = " << server.SocketFolder() << "\nPort = " << server.Port()
                       << "\nDatabase = " << database
                       << "\nUsername = " << PostgresTestServer::kAuthorRole
                       << "\nBoolsAsChar = 0\n";
    setenv("ODBCINI", ini.c_str(), 1);
    f.postgresOdbc = std::make_unique<OdbcConnection>();
    if (!f.postgresOdbc->OpenDataSource("QuillmarkBench", OdbcAccess::ReadWrite) ||
        !PrepareContentConnection(*f.postgresOdbc)) {
        Fail("could not reach the private PostgreSQL server through ODBC");
    }
}

void Prepare() {
    Fixture& f = Shared();
    f.folder = bench_support::MakeFolder("qm-contentdb");
    const std::string file = (f.folder / "content.db").string();
    std::string connection;
    if (!OdbcSqliteConnectionString(file, connection) ||
        !f.sqlite.OpenConnectionString(connection, OdbcAccess::ReadWrite)) {
        Fail("could not open the embedded database");
    }
    Fill(f.sqlite);
    if (sqlite3_open_v2(file.c_str(), &f.raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        Fail("sqlite3_open_v2 failed");
    }
    std::string error;
    PostgresTestServer* server = PostgresTestServer::Shared(error);
    std::string database;
    if (server == nullptr || !server->CreateDatabase(database).empty()) {
        std::printf("PostgreSQL skipped: %s\n", error.c_str());
        return;
    }
    f.postgres = std::make_unique<OdbcConnection>();
    if (!f.postgres->OpenConnectionString(server->AuthorConnectionString(database),
                                          OdbcAccess::ReadWrite)) {
        Fail("could not connect to the private PostgreSQL server");
    }
    Fill(*f.postgres);
    // A running server's autovacuum gathers the tables' statistics within a minute of the
    // fill; without them the planner takes each table for a few dozen rows.
    if (!f.postgres->Execute("ANALYZE", {})) {
        Fail("could not analyze the tables");
    }
    OpenThroughOdbc(f, *server, database);
}

void CheckRows(benchmark::State& state, int rows) {
    if (rows != kImages) {
        state.SkipWithError("ImagesAll did not give every image");
    }
    state.counters["rows"] = rows;
}

void BM_ImagesAllRawSqlite(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        rows = RawOnce(Shared().raw, Shared().select);
    }
    CheckRows(state, rows);
}

void BM_ImagesAllRecordsSqlite(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        rows = RecordsOnce(Shared().sqlite);
    }
    CheckRows(state, rows);
}

// The rows fetched whole into memory (OdbcRows), no records taken.
void BM_ImagesAllRowsSqlite(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        OdbcRows fetched;
        if (!Shared().sqlite.Query(ContentProcedure::kImagesAll, {}, fetched)) {
            state.SkipWithError("ImagesAll failed");
            return;
        }
        rows = static_cast<int>(fetched.RowCount());
    }
    CheckRows(state, rows);
}

// The records read from the server through one of its two routes.
void BM_ImagesAllRecordsPostgres(benchmark::State& state,
                                 std::unique_ptr<OdbcConnection> Fixture::*route) {
    OdbcConnection* connection = (Shared().*route).get();
    if (connection == nullptr) {
        state.SkipWithError("no PostgreSQL server on this route");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        rows = RecordsOnce(*connection);
    }
    CheckRows(state, rows);
}

BENCHMARK(BM_ImagesAllRawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImagesAllRowsSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImagesAllRecordsSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImagesAllRecordsPostgres, Libpq, &Fixture::postgres)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ImagesAllRecordsPostgres, Odbc, &Fixture::postgresOdbc)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

using bench_support::Spread;
using bench_support::SpreadOf;

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void InterleavedRounds(int rounds) {
    Fixture& f = Shared();
    std::vector<double> raw;
    std::vector<double> records;
    std::vector<double> postgres;
    std::vector<double> postgresOdbc;
    for (int round = 0; round < rounds; ++round) {
        raw.push_back(Seconds([&] { RawOnce(f.raw, f.select); }));
        records.push_back(Seconds([&] { RecordsOnce(f.sqlite); }));
        if (f.postgres) {
            postgres.push_back(Seconds([&] { RecordsOnce(*f.postgres); }));
        }
        if (f.postgresOdbc) {
            postgresOdbc.push_back(Seconds([&] { RecordsOnce(*f.postgresOdbc); }));
        }
    }
    std::printf("\nImagesAll, %d images, %d interleaved rounds (wall time):\n", kImages, rounds);
    const auto row = [](const char* what, const std::vector<double>& seconds) {
        const Spread s = SpreadOf(seconds);
        std::printf("  %-36s median %8.2f ms   spread %.2f .. %.2f ms\n", what, 1e3 * s.median,
                    1e3 * s.low, 1e3 * s.high);
        return s.median;
    };
    const double rawMedian = row("SQLite C API, SELECT stepped", raw);
    const double recordsMedian = row("records on SQLite", records);
    std::printf("  records / raw query: %.2fx (goal: at most 1.5x)\n", recordsMedian / rawMedian);
    if (!postgres.empty()) {
        const double postgresMedian = row("records on PostgreSQL (libpq)", postgres);
        std::printf("  PostgreSQL (libpq) / SQLite records: %.2fx (goal: at most 2x)\n",
                    postgresMedian / recordsMedian);
    }
    if (!postgresOdbc.empty()) {
        const double odbcMedian = row("records on PostgreSQL (ODBC)", postgresOdbc);
        std::printf("  PostgreSQL (ODBC) / SQLite records: %.2fx\n", odbcMedian / recordsMedian);
    }
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 11;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    Prepare();
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    InterleavedRounds(rounds);
    Fixture& f = Shared();
    sqlite3_close(f.raw);
    f.sqlite.Close();
    f.postgres.reset();
    f.postgresOdbc.reset();
    std::error_code ignored;
    std::filesystem::remove_all(f.folder, ignored);
    return 0;
}
