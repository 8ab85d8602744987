#include "common/kyotu_copytable.h"

#include "common/kyotu_connerrors.h"
#include "common/sjis_text.h"
#include "platform/messages.h"

#include <functional>
#include <utility>
#include <vector>

namespace kyotu {

using platform::Value;
using platform::db::Connection;
using platform::db::CursorType;
using platform::db::FieldInfo;
using platform::db::LockType;
using platform::db::Recordset;
using platform::db::SqlType;

namespace {

// Collects the connection's errors instead of throwing while it lives.
class CollectingErrors {
public:
    explicit CollectingErrors(Connection& c) : c_(c), was_(c.collectErrors()) { c_.setCollectErrors(true); }
    ~CollectingErrors() { c_.setCollectErrors(was_); }
    CollectingErrors(const CollectingErrors&) = delete;
    CollectingErrors& operator=(const CollectingErrors&) = delete;

private:
    Connection& c_;
    bool was_;
};

// The value as the target field can take it: a text wider than a char or
// varchar field is cut to the field's bytes, never in the middle of a
// double-byte character (half a character would come back as a two-byte
// substitute and overflow the field); nchar and nvarchar count characters.
// Anything else, Null included, goes as it is.
Value fitted(const Value& v, const FieldInfo& target)
{
    const int n = target.definedSize;
    if (!v.isText() || n <= 0)
        return v;
    const QString& s = v.asText();
    if (target.type == SqlType::Char || target.type == SqlType::VarChar) {
        if (SjisLenB(s) <= n)
            return v;
        return SjisMidB(s, 1, func::SjisIsMidDbcs(s, n) ? n - 1 : n);
    }
    if ((target.type == SqlType::NChar || target.type == SqlType::NVarChar) && s.size() > n)
        return s.left(n);
    return v;
}

// Runs one step on the target; false when it threw or left errors behind.
bool stepSucceeds(Connection& c, const std::function<void()>& step)
{
    c.errors().clear();
    try {
        step();
    } catch (const platform::Error&) {
        return false;
    }
    return c.errors().count() == 0;
}

class TableCopy {
public:
    TableCopy(const QString& table, Connection& source, Connection& target)
        : table_(table), source_(source), target_(target)
    {
    }

    bool run()
    {
        target_.errors().clear();
        try {
            target_.beginWriteTrans();
        } catch (const std::exception& e) {
            return unexpected(e);
        }
        if (target_.errors().count() > 0) // the caller collects errors
            return unexpected(target_.errors().item(0).description);
        began_ = true;
        CollectingErrors collectSource(source_), collectTarget(target_);
        try {
            return copy();
        } catch (const std::exception& e) {
            return unexpected(e);
        }
    }

private:
    bool copy()
    {
        // The name goes into the statement as a bracketed identifier.
        if (table_.isEmpty() || table_.contains(QLatin1Char(']')))
            return fail(QStringLiteral("テーブルコピー失敗(先レコード全削除)"));
        target_.errors().clear();
        const long long deleted = target_.execute(QStringLiteral("delete from [") + table_ + QLatin1Char(']'));
        if (Show_ConnErrors(target_) > 0 || deleted < 0)
            return fail(QStringLiteral("テーブルコピー失敗(先レコード全削除)"));

        // Only the delete's errors get the connection's error report; a
        // table that does not open is named by the failure box alone.
        source_.errors().clear();
        from_ = source_.openTable(table_, CursorType::ForwardOnly, LockType::ReadOnly);
        if (source_.errors().count() > 0 || !from_)
            return fail(QStringLiteral("テーブルコピー失敗(元テーブルオープンエラー)"));

        target_.errors().clear();
        to_ = target_.openTable(table_, CursorType::Static, LockType::Optimistic);
        if (target_.errors().count() > 0 || !to_)
            return fail(QStringLiteral("テーブルコピー失敗(先テーブルオープンエラー)"));

        // Source field -> target field, for the fields both have.
        std::vector<std::pair<int, int>> fields;
        for (int i = 0; i < from_->fieldCount(); ++i) {
            const int j = to_->fieldIndex(from_->field(i).name);
            if (j >= 0)
                fields.emplace_back(i, j);
        }

        while (!from_->eof()) {
            to_->addNew();
            for (const auto& field : fields) {
                const int i = field.first;
                const int j = field.second;
                const Value v = fitted(from_->value(i), to_->field(j));
                if (!stepSucceeds(target_, [&] { to_->setValue(j, v); }))
                    return fail(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"));
            }
            // Saving is where the target checks the row's values (width, type, Null).
            if (!stepSucceeds(target_, [&] { to_->update(); }))
                return fail(QStringLiteral("テーブルコピー失敗(フィールド値コピーエラー)"));
            from_->moveNext();
        }
        closeAll();
        // Collecting is still on: a refused commit only leaves its error behind.
        target_.errors().clear();
        target_.commitTrans();
        if (target_.errors().count() > 0)
            return unexpected(target_.errors().item(0).description);
        return true;
    }

    bool fail(const QString& reason)
    {
        closeAll();
        platform::msgBox(reason + QStringLiteral("\r\n元DB:") + source_.name() + QStringLiteral("\r\n先DB:")
                             + target_.name(),
                         platform::mb::Critical);
        rollback();
        return false;
    }

    // A failure outside the steps above (beginning, reading the source, the commit).
    bool unexpected(const std::exception& e)
    {
        return unexpected(platform::describe(e));
    }

    bool unexpected(const QString& description)
    {
        closeAll();
        platform::msgBox(description, platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        rollback();
        return false;
    }

    void closeAll()
    {
        for (std::unique_ptr<Recordset>* rs : {&to_, &from_}) {
            if (!*rs)
                continue;
            try {
                if ((*rs)->editing())
                    (*rs)->cancelUpdate();
                (*rs)->close();
            } catch (const platform::Error&) {
            }
            rs->reset();
        }
    }

    void rollback()
    {
        try {
            if (began_ && target_.inTransaction())
                target_.rollbackTrans();
        } catch (const platform::Error&) {
        }
    }

    const QString& table_;
    Connection& source_;
    Connection& target_;
    std::unique_ptr<Recordset> from_;
    std::unique_ptr<Recordset> to_;
    bool began_ = false; // the transaction is ours to roll back
};

} // namespace

bool CopyTable(const QString& table, Connection& source, Connection& target)
{
    return TableCopy(table, source, target).run();
}

std::int16_t CopyTableA(const QString& table, Connection& source, Connection& target)
{
    return CopyTable(table, source, target) ? -1 : 0;
}

std::int16_t CopyTableB(const QString& table, Connection& source, Connection& target)
{
    return CopyTable(table, source, target) ? -1 : 0;
}

} // namespace kyotu
