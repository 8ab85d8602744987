#pragma once
// What the tests of the calculation's steps share: a work file made from
// the template, the progress of a run that stops or fails once a step text
// has appeared, and the rows of a query as texts, numbers as plain decimals.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/steps.h"
#include "fittings/store/codec.h"
#include "platform/db/connection.h"
#include "platform/error.h"

#include <QStringList>
#include <cmath>

namespace testsupport {

// A work file at `path` with every table of the work-file template.
inline std::unique_ptr<platform::db::Connection> newWorkFile(const QString& path)
{
    auto cs = app::JetSettings(path);
    cs.createIfMissing = true;
    auto c = platform::db::Connection::open(cs);
    schema::createDatabase(*c, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    return c;
}

// Stops, or with `fail` throws a write failure, at the first stop test
// after the step text `at` has appeared.
struct StepProgress : calc::RunProgress {
    QString at;
    bool fail = false, armed = false, stop = false;
    void caption(const QString&) override {}
    void step(const QString& text) override { armed = armed || (!at.isEmpty() && text == at); }
    void bar(int, int) override {}
    bool stopRequested() override
    {
        if (armed && fail)
            throw platform::Error(platform::err::IntegrityViolation, QStringLiteral("書込みに失敗しました。"));
        stop = stop || armed;
        return stop;
    }
};

// The rows of `sql`, the cells joined by "|": numbers as plain decimals of
// at most four places, texts as stored (trimmed with `trim`).
inline QStringList valueRows(platform::db::Connection& c, const QString& sql, bool trim = false)
{
    QStringList out;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const platform::Value v = rs->value(i);
            const bool number = v.type() == platform::Value::Type::Double || v.type() == platform::Value::Type::Currency;
            const QString t = number ? fittings::codec::NumberText(std::round(v.toDouble() * 10000) / 10000) : v.toDisplayText();
            cells << (trim ? t.trimmed() : t);
        }
        out << cells.join(u'|');
    }
    return out;
}

// A short digest of rows ("count:hash"), for tables too large to list in
// a test: rows compared with the digest of the same rows made before.
inline QString rowsDigest(const QStringList& rows)
{
    unsigned long long h = 1469598103934665603ULL;
    for (const QString& r : rows)
        for (const char c : r.toUtf8() + '\n')
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return QStringLiteral("%1:%2").arg(rows.size()).arg(h, 16, 16, QLatin1Char('0'));
}

// Lists compared as their lines, so that a difference shows as text.
inline std::string lines(const QStringList& l) { return l.join(u'\n').toStdString(); }

} // namespace testsupport
