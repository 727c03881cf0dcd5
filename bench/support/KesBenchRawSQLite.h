#pragma once
// The baseline of the opening benchmarks: rows read from a document file with
// SQLite alone, in one transaction, every column of every row read as a C
// program reads it (a number as a number, a text copied into one buffer the
// reader keeps), so that the store's own reading can be set against what the
// rows cost.

#include <QtCore/QByteArray>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <sqlite3.h>
#include <vector>

struct KesBenchRawRows {
    std::size_t bytes = 0;    // the bytes copied out of every text column
    std::int64_t numbers = 0; // the sum of the number columns
    std::size_t lastRows = 0; // the rows the last query answered
};

// Runs the queries in order on the file at the path; a query with a
// parameter gets the text bound to it.
inline KesBenchRawRows KesBenchReadRawRows(const QByteArray &path, std::initializer_list<const char *> queries, const QByteArray &parameter = {})
{
    KesBenchRawRows read;
    std::vector<char> buffer(4096);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    for (const char *query : queries) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
        if (sqlite3_bind_parameter_count(statement) > 0) sqlite3_bind_text(statement, 1, parameter.constData(), parameter.size(), SQLITE_STATIC);
        read.lastRows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: read.numbers += sqlite3_column_int64(statement, c); break;
                case SQLITE_FLOAT: read.numbers += static_cast<std::int64_t>(sqlite3_column_double(statement, c)); break;
                default: {
                    const unsigned char *text = sqlite3_column_text(statement, c);
                    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
                    if (size > buffer.size()) buffer.resize(size * 2);
                    std::memcpy(buffer.data(), text, size);
                    benchmark::DoNotOptimize(buffer.data());
                    read.bytes += size;
                }
                }
            }
            ++read.lastRows;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return read;
}

// Every row an open reads: every version, branch and tag, every link between
// objects and every stored object, the objects last.
inline KesBenchRawRows KesBenchReadRowsOfAnOpen(const QByteArray &path)
{
    return KesBenchReadRawRows(path, {
        "SELECT versionID, cosmosID, parentVersionID, secondaryParentVersionID, isInitialVersionOfNewBranch, info, user, isDeleted, kind, "
        "format FROM Version WHERE time > 0",
        "SELECT branchID, versionID, name, kind, isDeleted FROM Branch WHERE time > 0",
        "SELECT versionID, name FROM Tag WHERE time > 0",
        "SELECT cosmosID, childCosmosID FROM ModelChild",
        "SELECT cosmosID, json FROM Model",
    });
}

// The measuring loop of an opening benchmark's raw side: the rows of an open
// read again each iteration, the last query's rows counted as objects.
inline void KesBenchMeasureRowsOfAnOpen(benchmark::State &state, const QByteArray &path)
{
    std::size_t objects = 0;
    for (auto _ : state) {
        const KesBenchRawRows read = KesBenchReadRowsOfAnOpen(path);
        objects = read.lastRows;
        benchmark::DoNotOptimize(read.bytes);
        benchmark::DoNotOptimize(read.numbers);
    }
    state.counters["objects"] = static_cast<double>(objects);
}
