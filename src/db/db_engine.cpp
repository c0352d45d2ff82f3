/*
 * TDBEngine holds one Firebird attachment and at most one shared transaction, both kept in TImpl.
 * Every statement method runs through Active, which starts the transaction on first use. End
 * (reached from Commit, Rollback, Execute and ApplyQuery) clears it, so the next statement starts
 * a new one. Connect and CreateDatabase call Disconnect first, which rolls back whatever is
 * pending before detaching. Execute and ApplyQuery roll back the whole shared transaction on any
 * failure, including work done earlier that was not yet committed.
 */
#include "db/db_engine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "db/apply_sql.h"
#include "db/fb_api.h"
#include "db/fb_statement.h"
#include "db/sql_script.h"
#include "support/folders.h"

namespace db {

using fb::TOwned;
using fb::Translate;
using fb::TStatus;

// Matches the error codes collected in codes_ when the error was built.
bool EDatabaseError::HasCode(intptr_t code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

// True for both an update conflict and a deadlock, so callers can handle both as one case.
bool EDatabaseError::IsUpdateConflict() const {
    return HasCode(isc_update_conflict) || HasCode(isc_deadlock);
}

struct TDBEngine::TImpl {
    Firebird::IAttachment* Attachment = nullptr;
    Firebird::ITransaction* Transaction = nullptr;

    // The shared transaction, started on first use.
    Firebird::ITransaction* Active() {
        if (Attachment == nullptr)
            throw EDatabaseError("The database is not connected");
        if (Transaction != nullptr)
            return Transaction;
        // Read committed with record versions and nowait: a row locked by another transaction
        // fails at once with a conflict error instead of waiting.
        fb::TXpb tpb(Firebird::IXpbBuilder::TPB);
        for (unsigned char tag :
             {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait})
            tpb.Tag(tag);
        TStatus status;
        Transaction = Translate(
            [&] { return Attachment->startTransaction(&status, tpb.Length(), tpb.Buffer()); });
        return Transaction;
    }

    // Drops the transaction object whatever the outcome; the next statement starts afresh.
    void End(bool commit) {
        if (Transaction == nullptr)
            return;
        // Transaction is cleared before commit or rollback is tried, so even when they throw, the
        // next Active starts a new transaction.
        Firebird::ITransaction* transaction = std::exchange(Transaction, nullptr);
        TStatus status;
        try {
            if (commit)
                transaction->commit(&status);
            else
                transaction->rollback(&status);
        } catch (const Firebird::FbException& error) {
            // After a failed commit, a rollback is tried. After a failed rollback, the object is
            // only released, and a second failure also falls back to release. In all cases the
            // first error is the one rethrown.
            EDatabaseError failure = fb::ToDatabaseError(error.getStatus());
            TStatus rollback_status;
            try {
                if (commit)
                    transaction->rollback(&rollback_status);
                else
                    transaction->release();
            } catch (const Firebird::FbException&) {
                transaction->release();
            }
            throw failure;
        }
    }

    // Ends the transaction by rolling back, keeping the first error.
    void RollbackQuietly() noexcept {
        try {
            End(false);
        } catch (...) {
        }
    }
};

TDBEngine::TDBEngine() : impl_(std::make_unique<TImpl>()) {}

TDBEngine::~TDBEngine() {
    Disconnect();
}

// A remote path is used as given. A local path has backslashes turned into slashes, and unless it
// then starts with "/", it is appended to AppPath(): "data\demo.fdb" becomes AppPath() +
// "data/demo.fdb".
void TDBEngine::SetDatabase(const std::string& path) {
    DatabasePath = path;
    if (RemoteDB) {
        database_name_ = path;
        return;
    }
    std::string local = path;
    std::replace(local.begin(), local.end(), '\\', '/');
    database_name_ = local.starts_with("/") ? local : support::AppPath() + local;
}

namespace {

// The DPB of a connection: embedded files always open with the local engine (never through a
// server that happens to run) as SYSDBA, which needs no password there.
void FillConnectParams(fb::TXpb& dpb, bool remote, const std::string& user,
                       const std::string& password) {
    dpb.String(isc_dpb_lc_ctype, "UTF8");
    if (remote) {
        dpb.String(isc_dpb_user_name, user);
        dpb.String(isc_dpb_password, password);
        dpb.String(isc_dpb_config, "Providers=Remote,Loopback");
        return;
    }
    dpb.String(isc_dpb_user_name, "SYSDBA");
    dpb.String(isc_dpb_config, "Providers=Engine12");
}

}  // namespace

// The leading Disconnect means reconnecting rolls back any pending transaction of the previous
// attachment.
void TDBEngine::Connect() {
    Disconnect();
    if (database_name_.empty())
        throw EDatabaseError("No database is set");
    fb::TXpb dpb(Firebird::IXpbBuilder::DPB);
    FillConnectParams(dpb, RemoteDB, UserName, Password);
    TStatus status;
    TOwned<Firebird::IProvider> provider(fb::Master()->getDispatcher());
    impl_->Attachment = Translate([&] {
        return provider->attachDatabase(&status, database_name_.c_str(), dpb.Length(),
                                        dpb.Buffer());
    });
}

// Refuses to overwrite an existing file. It creates the database with 16 KiB pages, dialect 3 and
// a UTF8 default charset, and leaves it attached.
void TDBEngine::CreateDatabase() {
    Disconnect();
    if (RemoteDB)
        throw EDatabaseError("Only a local database can be created");
    if (database_name_.empty())
        throw EDatabaseError("No database is set");
    if (std::filesystem::exists(database_name_))
        throw EDatabaseError("The database file already exists: " + database_name_);
    fb::TXpb dpb(Firebird::IXpbBuilder::DPB);
    FillConnectParams(dpb, false, UserName, Password);
    dpb.Int(isc_dpb_page_size, 16384);
    dpb.Int(isc_dpb_sql_dialect, 3);
    dpb.String(isc_dpb_set_db_charset, "UTF8");
    TStatus status;
    TOwned<Firebird::IProvider> provider(fb::Master()->getDispatcher());
    impl_->Attachment = Translate([&] {
        return provider->createDatabase(&status, database_name_.c_str(), dpb.Length(),
                                        dpb.Buffer());
    });
}

void TDBEngine::Disconnect() {
    // Pending work is rolled back before detaching. If detach throws, the attachment is released
    // instead.
    impl_->RollbackQuietly();
    Firebird::IAttachment* attachment = std::exchange(impl_->Attachment, nullptr);
    if (attachment == nullptr)
        return;
    TStatus status;
    try {
        attachment->detach(&status);
    } catch (const Firebird::FbException&) {
        attachment->release();
    }
}

bool TDBEngine::Connected() const {
    return impl_->Attachment != nullptr;
}

bool TDBEngine::InTransaction() const {
    return impl_->Transaction != nullptr;
}

std::unique_ptr<TQuery> TDBEngine::OpenQuery(const std::string& sql) {
    return OpenQuery(sql, {});
}

std::unique_ptr<TQuery> TDBEngine::OpenQuery(const std::string& sql,
                                             const std::vector<TValue>& params) {
    // Results are read inside the shared transaction and nothing is committed; the caller decides
    // when to commit.
    Firebird::ITransaction* transaction = impl_->Active();
    return fb::RunStatement(impl_->Attachment, transaction, sql, params, fb::TFetch::Rows).Rows;
}

uint64_t TDBEngine::ExecuteStatement(const std::string& sql, const std::vector<TValue>& params) {
    Firebird::ITransaction* transaction = impl_->Active();
    return fb::RunStatement(impl_->Attachment, transaction, sql, params, fb::TFetch::None).Affected;
}

// Runs a script one statement at a time. A statement whose first word is commit or rollback, in
// any case, ends the shared transaction instead of being sent. DDL is committed at once, the rest
// is committed at the end, and any error rolls back what is still pending before rethrowing.
void TDBEngine::Execute(const std::string& script) {
    try {
        for (const std::string& statement : SplitSqlScript(script)) {
            std::string word = statement.substr(0, statement.find_first_of(" \t\r\n"));
            std::transform(word.begin(), word.end(), word.begin(), ::tolower);
            if (word == "commit" || word == "rollback") {
                impl_->End(word == "commit");
                continue;
            }
            const fb::TRunResult result = fb::RunStatement(impl_->Attachment, impl_->Active(),
                                                           statement, {}, fb::TFetch::None);
            // Schema changes are visible to later statements only once committed.
            if (result.IsDdl)
                impl_->End(true);
        }
        impl_->End(true);
    } catch (...) {
        impl_->RollbackQuietly();
        throw;
    }
}

// A closed result is ignored, and a pending edit is posted first. All statements are built before
// any runs, so a keyless result throws before anything is sent. Nothing is committed here.
// MarkApplied runs only after every statement succeeded, so a failed apply can be retried with the
// same changes.
void TDBEngine::ApplyQuery(TQuery& query) {
    if (!query.IsOpen())
        return;
    if (query.State() != TQueryState::Browse)
        query.Post();
    try {
        for (const TApplyStatement& statement : BuildApplyStatements(query))
            fb::RunStatement(impl_->Attachment, impl_->Active(), statement.Sql, statement.Params,
                             fb::TFetch::None);
    } catch (...) {
        impl_->RollbackQuietly();
        throw;
    }
    query.MarkApplied();
}

void TDBEngine::Commit() {
    impl_->End(true);
}

void TDBEngine::Rollback() {
    impl_->End(false);
}

// The name is concatenated into the SQL text, so it must start with a letter and contain only
// letters, digits, _ and $. gen_id(name, 1) advances the generator and returns the new value.
TValue TDBEngine::GenId(const std::string& name) {
    const bool plain =
        !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
        std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
        });
    if (!plain)
        throw EDatabaseError("Invalid generator name: " + name);
    std::unique_ptr<TQuery> query = OpenQuery("select gen_id(" + name + ",1) from rdb$database");
    query->First();
    return query->Fields(0).AsValue();
}

}  // namespace db
