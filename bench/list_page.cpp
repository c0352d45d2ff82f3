// Cost of the record list page: a generated form of 100,000 records with one lookup into a
// form of 10,000 records, its page 2 and a deep page requested from the real server on
// loopback, beside the two statements the page runs (count and page query) timed alone
// through the database engine. Then a page of 20 records with picture thumbnails beside the same
// page without them (the thumbnails are stored bytes: no picture is decoded), and the memory
// each logged-in session of the demo takes.
//
//   bench_list_page [--server PATH] [--demo PATH] [--seconds N]
// PATH defaults to ovwebserv / ovdemo beside this program. Embedded Firebird lets only one
// process open a file, so the statements are timed before the server starts.

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "db/db_engine.h"
#include "db/testing/free_port.h"
#include "files/image_codec.h"
#include "forms/form_sql.h"
#include "forms/lfm_parser.h"
#include "sample_photo.h"

// The spawned server inherits this process's environment through posix_spawn in TServer.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// Table t1 gets this many rows and t2 gets kGroupCount. Each row's name, amount, date, group and
// flag is derived from its row number in BuildDatabase.
constexpr int kItemCount = 100000;
constexpr int kGroupCount = 10000;
constexpr int kPageSize = 20;
// Page 4999 has its page query start at offset (4999 - 1) * 20 = 99960, near the end of the
// 100,000 rows. Page 2 starts at offset 20.
constexpr int kDeepPage = kItemCount / kPageSize - 1;
// These sessions are logged in after the warm-up, and the growth in resident memory is divided by
// this count.
constexpr int kSessionCount = 200;

// Form 1 is stored as row 1 of ov_forms. Its records live in t1, whose columns f1 to f5 carry the
// component ids 1 to 5. Grid columns refer to components by Tag, and lcGroup looks up field 11 of
// form 2 through SourceTId and SourceFId.
const char* const kItemsForm = R"(object fmItems: TovForm
  Id = 1
  FormCaption = 'Items'
  object edName: TovEdit
    Id = 1
    FieldName = 'Name'
  end
  object ceAmount: TovCalcEdit
    Id = 2
    FieldName = 'Amount'
    Precission = 2
  end
  object deDay: TovDateEdit
    Id = 3
    FieldName = 'Day'
  end
  object lcGroup: TovLookupComboBox
    Id = 4
    FieldName = 'Group'
    SourceTId = 2
    SourceFId = 11
  end
  object chActive: TovCheckBox
    Id = 5
    FieldName = 'Active'
    CheckedText = 'yes'
    UnCheckedText = 'no'
  end
  object grItems: TovGrid
    Id = 0
    Columns = <
      item
        Tag = 1
        Width = 200
      end
      item
        Tag = 2
        Width = 80
      end
      item
        Tag = 3
        Width = 90
      end
      item
        Tag = 4
        Width = 150
      end
      item
        Tag = 5
        Width = 50
      end>
    SortCols = '0;0'
  end
end
)";

// Form 2 is the lookup target. Its single field 11 is column f11 of t2, which BuildDatabase fills
// with 'Group 1' up to 'Group 10000'.
const char* const kGroupsForm = R"(object fmGroups: TovForm
  Id = 2
  FormCaption = 'Groups'
  object edGroupName: TovEdit
    Id = 11
    FieldName = 'Group name'
  end
  object grGroups: TovGrid
    Id = 0
    Columns = <
      item
        Tag = 11
        Width = 200
      end>
  end
end
)";

// Form 3 lists 20 photos with their thumbnails; form 4 lists the same names without a picture.
constexpr int kPhotoCount = 20;
// Image field 32 maps to the columns f32, f32src, f32dest and f32thumb of t3, which StorePhotos
// fills through bench::StorePhotoInRow.
const char* const kPhotosForm = R"(object fmPhotos: TovForm
  Id = 3
  FormCaption = 'Photos'
  object edTitle: TovEdit
    Id = 31
    FieldName = 'Title'
  end
  object imPhoto: TovDBImage
    Id = 32
    FieldName = 'Photo'
    ThumbSize = 100
  end
  object grPhotos: TovGrid
    Id = 0
    Columns = <
      item
        Tag = 31
        Width = 200
      end
      item
        Tag = 32
        Width = 110
      end>
  end
end
)";
// Form 4 lists the same ids and titles as form 3, but in table t4, which has no image column. It
// serves as the baseline for the thumbnail comparison.
const char* const kTitlesForm = R"(object fmTitles: TovForm
  Id = 4
  FormCaption = 'Titles'
  object edTitle: TovEdit
    Id = 41
    FieldName = 'Title'
  end
  object grTitles: TovGrid
    Id = 0
    Columns = <
      item
        Tag = 41
        Width = 200
      end>
  end
end
)";

// The bench user "bench" with password "bench" (MD5 digest), no role.
const char* const kSchema = R"(
    create table ov_forms (id integer not null primary key, form blob sub_type text);
    create table ov_reports (id integer not null primary key, data blob sub_type text);
    create table ov_users (id integer not null primary key, users blob sub_type text,
                           roles blob sub_type text);
    create table t1 (id integer not null primary key, f1 varchar(200), f2 double precision,
                     f3 date, f4 integer, f5 smallint);
    create index t1_f1 on t1 (f1);
    create generator gen_t1;
    create table t2 (id integer not null primary key, f11 varchar(200));
    create generator gen_t2;
    create table t3 (id integer not null primary key, f31 varchar(200),
                     f32 blob sub_type binary, f32src varchar(1000), f32dest varchar(255),
                     f32thumb blob sub_type binary);
    create table t4 (id integer not null primary key, f41 varchar(200));
)";

// Creates the schema and stores the four form definitions and the user list. It then fills t2 and
// t1 with one execute block statement each, so every generated row is inserted inside the
// database. Everything is committed once at the end.
void BuildDatabase(db::TDBEngine& engine) {
    engine.Execute(kSchema);
    engine.ExecuteStatement("insert into ov_forms (id, form) values (1, ?)", {kItemsForm});
    engine.ExecuteStatement("insert into ov_forms (id, form) values (2, ?)", {kGroupsForm});
    engine.ExecuteStatement("insert into ov_forms (id, form) values (3, ?)", {kPhotosForm});
    engine.ExecuteStatement("insert into ov_forms (id, form) values (4, ?)", {kTitlesForm});
    // Only user 1 exists, with roleid 0. Both the user list and the empty role list are stored as
    // XML text in the blob columns.
    engine.ExecuteStatement(
        "insert into ov_users (id, users, roles) values (1, '<users><user id=\"1\" "
        "name=\"bench\" password=\"1d7794a76e5cc47332872dceadd28977\" roleid=\"0\"/></users>', "
        "'<roles/>')");
    engine.ExecuteStatement(
        "execute block as declare i integer = 1; begin "
        "while (i <= " +
        std::to_string(kGroupCount) +
        ") do begin "
        "insert into t2 (id, f11) values (:i, 'Group ' || :i); i = i + 1; "
        "end end");
    // Row i gets the name 'Item ' plus (i * 7919) mod 1000003, padded to seven digits, so sorting
    // by f1 (the page's order) does not follow id order. f2 is i * 1.25 and f3 cycles over 3000
    // days. f4 is (i mod 10000) + 1, which always names an existing group; i = 10000 gives 1. f5
    // alternates 0 and 1 for the check box.
    engine.ExecuteStatement(
        "execute block as declare i integer = 1; begin "
        "while (i <= " +
        std::to_string(kItemCount) +
        ") do begin "
        "insert into t1 (id, f1, f2, f3, f4, f5) values (:i, 'Item ' || lpad(mod(:i * 7919, "
        "1000003), 7, '0'), :i * 1.25, dateadd(mod(:i, 3000) day to date '2015-01-01'), "
        "mod(:i, " +
        std::to_string(kGroupCount) + ") + 1, mod(:i, 2)); i = i + 1; end end");
    // A single commit covers the schema and all generated rows.
    engine.Commit();
}

// Stores a 3000 x 2000 photo in each record of form 3 as an upload does (thumbnail made then);
// returns the milliseconds one photo takes to decode, what a page would pay per picture if it
// made thumbnails while listing.
double StorePhotos(db::TDBEngine& engine, const fs::path& folder) {
    // StoreImage takes a file path, so the generated JPEG is written into the site folder first.
    // It is removed once the rows are committed.
    const std::string photo = (folder / "photo.jpg").string();
    const std::string bytes = bench::SamplePhotoJpeg(3000, 2000, 1);
    std::ofstream(photo, std::ios::binary) << bytes;
    forms::TovDBImage field;
    field.Id = 32;
    field.ThumbSize = 100;
    for (int id = 1; id <= kPhotoCount; ++id) {
        const db::TValue title("Photo " + std::to_string(id));
        engine.ExecuteStatement("insert into t3 (id, f31) values (?, ?)", {db::TValue(id), title});
        // t4 gets the same id and title but no picture, so the two pages differ only by the stored
        // thumbnails.
        engine.ExecuteStatement("insert into t4 (id, f41) values (?, ?)", {db::TValue(id), title});
        bench::StorePhotoInRow(engine, "t3", id, field, photo);
    }
    engine.Commit();
    fs::remove(photo);
    // One decode is timed from the bytes in memory, after the rows are stored. A picture that
    // fails to decode aborts the whole bench.
    const auto start = TClock::now();
    if (!files::DecodeImage(bytes))
        throw std::runtime_error("the sample photo does not decode");
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Holds the latencies of single calls plus the wall time of the span they were taken in. PerSecond
// counts calls over that whole span.
struct TStats {
    double Seconds = 0;
    std::vector<double> Latencies;  // milliseconds
    double Percentile(double fraction) const {
        if (Latencies.empty())
            return 0;
        std::vector<double> sorted = Latencies;
        std::sort(sorted.begin(), sorted.end());
        // Nearest rank on a sorted copy. With 30 samples, 0.5 picks index 15 (the upper of the two
        // middle values) and 0.99 picks index 29, the slowest. The min keeps a fraction of 1.0
        // inside the vector.
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(fraction * sorted.size()))];
    }
    double Median() const { return Percentile(0.5); }
    double PerSecond() const { return Latencies.size() / Seconds; }
};

// Runs the action back to back, timing each call and also the whole loop with the steady clock.
template <class TAction>
TStats TimeRepeated(int repetitions, TAction action) {
    TStats stats;
    const auto start = TClock::now();
    for (int i = 0; i < repetitions; ++i) {
        const auto before = TClock::now();
        action();
        stats.Latencies.push_back(
            std::chrono::duration<double, std::milli>(TClock::now() - before).count());
    }
    stats.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
    return stats;
}

// The page's two statements, as the list page writes them, each timed alone.
struct TStatementTimes {
    double CountMs = 0;
    double PageMs = 0;
};

// Times the count and page statements of form 1 for one page directly on the engine, before any
// server holds the file. Three warm-up rounds run first, then the median of 30 runs of each
// statement is kept.
TStatementTimes TimeStatements(db::TDBEngine& engine, int page) {
    const std::unique_ptr<forms::TovForm> form = forms::TLfmParser().Parse(kItemsForm);
    // The offset is (page - 1) * 20: page 2 starts at row 20 and page 4999 at row 99960. The order
    // by f1 is appended to the generated select.
    const std::string page_sql =
        forms::FormListSelectSql(*form, (page - 1) * kPageSize, kPageSize) + " order by f1";
    const std::string count_sql = "select count(id) from t1";
    for (int warm = 0; warm < 3; ++warm) {
        engine.OpenQuery(count_sql);
        engine.OpenQuery(page_sql);
    }
    TStatementTimes times;
    times.CountMs = TimeRepeated(30, [&] { engine.OpenQuery(count_sql); }).Median();
    times.PageMs = TimeRepeated(30, [&] {
                       // A page shorter than 20 rows means the offset ran past the data, so the
                       // run throws instead of reporting a time.
                       if (engine.OpenQuery(page_sql)->RecordCount() != kPageSize)
                           throw std::runtime_error("the page query returned a short page");
                   }).Median();
    // Ends the transaction the timed reads ran in.
    engine.Commit();
    return times;
}

// `ovwebserv serve --root <site>` while the object lives.
class TServer {
public:
    // Spawns the server with its output in stdout.txt: file descriptor 1 is opened on the file,
    // then duplicated onto 2. It then polls for up to 200 × 50 ms = 10 s until any answer arrives.
    // If posix_spawn fails, pid_ stays 0, polling is skipped, and the constructor throws naming
    // the log file.
    TServer(const std::string& program, const fs::path& site, int port) : port_(port) {
        const std::string root = site.string();
        const std::string out = (site / "stdout.txt").string();
        const char* argv[] = {program.c_str(), "serve", "--root", root.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        for (int attempt = 0; pid_ > 0 && attempt < 200; ++attempt) {
            // Any response counts, whatever its status; only a listening server can answer.
            if (Client().Get("/favicon.ico"))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error("the server did not start (see " + out + ")");
    }
    // Sends SIGTERM, then waits for and reaps the process, so the database file is released before
    // the site is removed.
    ~TServer() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // Returns a fresh client per call. URL encoding is off, so targets such as /?fm=1&pg=2 go out
    // as written. The 1 s connect timeout keeps start-up polling quick, and 30 s allows slow
    // pages.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_url_encode(false);
        client.set_connection_timeout(1, 0);
        client.set_read_timeout(30, 0);
        return client;
    }
    // Resident memory of the server process in KiB.
    long ResidentKiB() const {
        // Scans the process status file for the VmRSS line and parses the number after its
        // 6-character prefix; stol skips the padding spaces. Returns 0 when the file or the line
        // is missing.
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stol(line.substr(6));
        }
        return 0;
    }
    // Logs in as the user with that id; the session cookie ("id=...").
    std::string LogIn(int user_id, const std::string& password) const {
        // Posts the user id and password as a URL-encoded form. It returns the first Set-Cookie
        // value that starts with id=, cut at its first semicolon, so 'id=abc; Path=/' gives
        // 'id=abc'. It throws when there is no answer or no such cookie.
        httplib::Client client = Client();
        const auto answer =
            client.Post("/?login", "user=" + std::to_string(user_id) + "&pwd=" + password,
                        "application/x-www-form-urlencoded");
        if (!answer)
            throw std::runtime_error("login failed: no answer");
        for (size_t i = 0; i < answer->get_header_value_count("Set-Cookie"); ++i) {
            const std::string cookie = answer->get_header_value("Set-Cookie", i);
            if (cookie.rfind("id=", 0) == 0)
                return cookie.substr(0, cookie.find(';'));
        }
        throw std::runtime_error("login failed: no session cookie");
    }

private:
    // Zero means no process is running, and the destructor then does nothing.
    pid_t pid_ = 0;
    int port_ = 0;
};

// Creates a fresh site folder under the temp directory, named with this process id. It holds an
// empty cache folder plus copies of html, img and languages from the dist folder two levels above
// this source file, where those exist.
fs::path MakeSite(const std::string& name) {
    const fs::path site = fs::temp_directory_path() / (name + std::to_string(::getpid()));
    // Clears anything left by an earlier run that had the same process id.
    fs::remove_all(site);
    fs::create_directories(site / "cache");
    // The installation data of this source tree.
    const fs::path dist = fs::path(__FILE__).parent_path().parent_path() / "dist";
    for (const char* folder : {"html", "img", "languages"}) {
        if (fs::exists(dist / folder))
            fs::copy(dist / folder, site / folder, fs::copy_options::recursive);
    }
    return site;
}

// The server reads the database path and its listening port from this file.
void WriteSettings(const fs::path& site, const fs::path& database, int port) {
    std::ofstream(site / "ovwebserv.cfg")
        << "[General]\nDatabase=" << database.string() << "\n[Server]\nPort=" << port << "\n";
}

// Requests `target` over `connections` keep-alive connections for `seconds`.
TStats Load(const TServer& server, const std::string& cookie, const std::string& target,
            int connections, double seconds) {
    // Each thread writes only its own TStats, so latencies need no lock. They are merged after
    // every thread has joined.
    std::vector<TStats> per_connection(connections);
    std::atomic<bool> failed = false;
    std::string failure;  // the first failure, written by the thread that set `failed`
    const auto start = TClock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int index = 0; index < connections; ++index) {
        threads.emplace_back([&, index] {
            httplib::Client client = server.Client();
            client.set_keep_alive(true);
            const httplib::Headers headers = {{"Cookie", cookie}};
            // Requests run back to back on one keep-alive connection; the last one may start just
            // before the end.
            while (TClock::now() < end) {
                const auto before = TClock::now();
                const auto answer = client.Get(target, headers);
                if (!answer || answer->status != 200) {
                    // Only the first failing thread gets true back from exchange and records its
                    // message. A failing thread stops, the others run until the end, and the bench
                    // then throws.
                    if (!failed.exchange(true))
                        failure = answer ? "status " + std::to_string(answer->status)
                                         : httplib::to_string(answer.error());
                    return;
                }
                per_connection[index].Latencies.push_back(
                    std::chrono::duration<double, std::milli>(TClock::now() - before).count());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    if (failed)
        throw std::runtime_error("a request for " + target + " failed: " + failure);
    TStats total;
    // Until the last answer: requests sent just before the end finish after it.
    total.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
    for (const TStats& stats : per_connection)
        total.Latencies.insert(total.Latencies.end(), stats.Latencies.begin(),
                               stats.Latencies.end());
    return total;
}

// The page of form 3 (20 thumbnails) beside the page of form 4 (the same titles, no picture).
void BenchThumbnailPage(const TServer& server, const std::string& cookie, double seconds,
                        double decode_ms) {
    // Half-second warm-up runs keep connection set-up and first-request costs out of the timed
    // runs.
    Load(server, cookie, "/?fm=3", 1, 0.5);  // warm up
    Load(server, cookie, "/?fm=4", 1, 0.5);
    // Both medians come from a single connection, so their difference is the cost of the 20 stored
    // thumbnails in the page.
    const double with = Load(server, cookie, "/?fm=3", 1, seconds).Median();
    const double without = Load(server, cookie, "/?fm=4", 1, seconds).Median();
    std::printf(
        "\nlist of %d records, 1 connection, p50: with thumbnails %.2f ms, without %.2f ms"
        " (ratio %.2f)\n",
        kPhotoCount, with, without, with / without);
    // Scales the one-photo decode time up to the 20 records; for example, 40 ms each would add 800
    // ms to a page.
    std::printf(
        "  making the thumbnails while listing would decode %d photos of 3000x2000: "
        "+%.0f ms a page (%.0f ms each)\n",
        kPhotoCount, kPhotoCount * decode_ms, decode_ms);
}

// Builds the database and times its two statements alone. It then serves the database and measures
// pages 2 and 4999 at 1 and 8 connections, followed by the thumbnail pages.
void BenchListPage(const std::string& server_program, double seconds) {
    const fs::path site = MakeSite("ov_bench_list_");
    const fs::path database = site / "bench.fdb";
    TStatementTimes page2, deep;
    double decode_ms = 0;
    {
        // The engine lives only in this block, so its connection is closed before the server opens
        // the same file.
        db::TDBEngine engine;
        engine.SetDatabase(database.string());
        engine.CreateDatabase();
        const auto start = TClock::now();
        BuildDatabase(engine);
        std::printf("generated %d records (+%d lookup records) in %.1f s\n", kItemCount,
                    kGroupCount, std::chrono::duration<double>(TClock::now() - start).count());
        decode_ms = StorePhotos(engine, site);
        page2 = TimeStatements(engine, 2);
        deep = TimeStatements(engine, kDeepPage);
        engine.Disconnect();
    }
    std::printf("\nstatements alone (median of 30)      count      page    sum\n");
    std::printf("  page 2                          %7.2f ms %7.2f ms %6.2f ms\n", page2.CountMs,
                page2.PageMs, page2.CountMs + page2.PageMs);
    std::printf("  page %-5d                      %7.2f ms %7.2f ms %6.2f ms\n", kDeepPage,
                deep.CountMs, deep.PageMs, deep.CountMs + deep.PageMs);

    // The free loopback port is written into the settings the server reads at start.
    const int port = db::testing::FreeLoopbackPort();
    WriteSettings(site, database, port);
    {
        const TServer server(server_program, site, port);
        const std::string cookie = server.LogIn(1, "bench");
        // Probes page 2 first. If it does not answer with 200, the page and thumbnail figures are
        // skipped, but the session bench still runs.
        auto probe = server.Client().Get("/?fm=1&pg=2", {{"Cookie", cookie}});
        if (!probe || probe->status != 200) {
            std::printf("\nthe server does not serve the list page (status %d): no page figures\n",
                        probe ? probe->status : 0);
        } else {
            std::printf(
                "\nlist page over HTTP (%.0f s each)   req/s     p50      p99   "
                "page/statements (page ms)\n",
                seconds);
            // Each page carries its own statement times, so the last column compares the server's
            // time for that page with them.
            const std::pair<int, TStatementTimes> pages[] = {{2, page2}, {kDeepPage, deep}};
            for (const auto& [page, statements] : pages) {
                const std::string target = "/?fm=1&pg=" + std::to_string(page);
                Load(server, cookie, target, 1, 0.5);  // warm up
                for (const int connections : {1, 8}) {
                    const TStats stats = Load(server, cookie, target, connections, seconds);
                    std::printf("  page %-5d %d connection%s   %8.1f %6.2f ms %6.2f ms", page,
                                connections, connections == 1 ? " " : "s", stats.PerSecond(),
                                stats.Median(), stats.Percentile(0.99));
                    // Handlers run one at a time, so with 8 connections the server is never
                    // idle and 1/throughput is its time per page; at 1 connection the median
                    // also holds the network round trip.
                    const double server_ms =
                        connections == 1 ? stats.Median() : 1000.0 / stats.PerSecond();
                    // Divides the server's time per page by count plus page statement time. For
                    // example, 6 ms against 2 + 2 ms prints 1.50; anything above 1 is time spent
                    // outside the two statements.
                    std::printf("   %.2f  (%.1f ms)\n",
                                server_ms / (statements.CountMs + statements.PageMs), server_ms);
                }
            }
            BenchThumbnailPage(server, cookie, seconds, decode_ms);
        }
    }
    // Removes the database and log after the server has stopped at the end of the block above.
    fs::remove_all(site);
}

// Runs the demo program to create its database at the given path. Its output is discarded, and any
// non-zero exit skips the session figures.
void BenchSessionMemory(const std::string& server_program, const std::string& demo_program) {
    const fs::path site = MakeSite("ov_bench_demo_");
    const fs::path database = site / "demo.fdb";
    const std::string command = demo_program + " " + database.string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
        std::printf("\n%s failed: no session figures\n", demo_program.c_str());
        return;
    }
    const int port = db::testing::FreeLoopbackPort();
    WriteSettings(site, database, port);
    {
        const TServer server(server_program, site, port);
        server.LogIn(1, "admin");  // first session: caches and pools that stay
        // Each new connection may land on another of the server's connection workers, whose
        // first login touches its stack and allocator arena: warm them all first with logins
        // that log out again.
        for (int i = 0; i < 256; ++i)
            server.Client().Get("/?logout", {{"Cookie", server.LogIn(1, "admin")}});
        // Resident memory is read before and after 200 more logins that stay logged in. A growth
        // of 2000 KiB, for example, prints 10.0 KiB per session.
        const long before = server.ResidentKiB();
        for (int i = 0; i < kSessionCount; ++i)
            server.LogIn(1, "admin");
        const long after = server.ResidentKiB();
        std::printf(
            "\ndemo: %d logged-in sessions take %ld KiB, %.1f KiB per session "
            "(server RSS %ld KiB)\n",
            kSessionCount, after - before, static_cast<double>(after - before) / kSessionCount,
            after);
    }
    fs::remove_all(site);
}

// Returns the path next to the running program, with argv[0] resolved against the current
// directory.
std::string ProgramBeside(const char* argv0, const std::string& name) {
    return (fs::absolute(argv0).parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string server = ProgramBeside(argv[0], "ovwebserv");
    std::string demo = ProgramBeside(argv[0], "ovdemo");
    double seconds = 5;
    // Options are read in pairs: an unrecognised option skips its value, and a last option without
    // a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--server")
            server = argv[i + 1];
        else if (option == "--demo")
            demo = argv[i + 1];
        else if (option == "--seconds")
            seconds = std::stod(argv[i + 1]);
    }
    // An exception from the database, the server or a failed request ends the run with status 1.
    try {
        BenchListPage(server, seconds);
        BenchSessionMemory(server, demo);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_list_page: %s\n", error.what());
        return 1;
    }
    return 0;
}
