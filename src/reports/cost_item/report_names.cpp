/*
 * Looks up printed names by table and code from one of two sources, fixed by the constructor used.
 * With a project, the names come from its caches, which are loaded on construction and cleared on
 * destruction; with a work file, they are copied into work_ and the connection is not needed
 * afterwards. A null project_ marks the second case.
 */
#include "reports/cost_item/report_names.h"

#include "app/open_project.h"
#include "platform/db/connection.h"
#include "reports/runtime/field_helpers.h"

namespace reports {

namespace {

// Brings codes to one form for storing and lookup: "5" becomes "005", "1234" and "A1" stay, and
// blank gives an empty text, which name() treats as no code.
QString code3(const QString& code)
{
    const QString t = code.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : t;
}

// The separator keeps table 1 with "1005" apart from table 11 with "005".
QString key(meisho::NameTable t, const QString& code) { return QString::number(int(t)) + QChar(0x1f) + code; }

} // namespace

SummaryNames::SummaryNames(app::OpenProject& project, std::initializer_list<meisho::NameTable> tables) : project_(&project)
{
    for (meisho::NameTable t : tables)
        for (const auto kind : {meisho::masterCacheKind(t), meisho::projectCacheKind(t)})
            if (kind) {
                held_.push_back(*kind);
                project.loadNames(*kind);
            }
}

SummaryNames::SummaryNames(platform::db::Connection& work, std::initializer_list<meisho::NameTable> tables)
{
    for (meisho::NameTable t : tables) {
        auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM %1 ORDER BY 分類3").arg(meisho::tableName(t)));
        for (; !rs->eof(); rs->moveNext()) {
            const QString k = key(t, code3(rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText()));
            // The first row of a code wins, so "5" and "005" in one table do not overwrite each
            // other.
            if (!work_.contains(k))
                work_.insert(k, rs->value(1).isNull() ? QString() : rs->value(1).toDisplayText());
        }
    }
}

SummaryNames::~SummaryNames()
{
    if (project_)
        for (int k : held_)
            project_->names().clear(k);
}

std::optional<QString> SummaryNames::name(meisho::NameTable table, const QString& code) const
{
    const QString c = code3(code);
    if (c.isEmpty())
        return std::nullopt;
    if (!project_) {
        const auto it = work_.constFind(key(table, c));
        if (it == work_.constEnd())
            return std::nullopt;
        return mdlACT::RTrimSpace(*it);
    }
    const auto kind = meisho::projectCacheKind(table);
    if (!kind)
        return std::nullopt;
    int found = 0;
    const QString n = project_->names().getNameChk(*kind, c, {}, found);
    // The found flag, not the text, decides, so a code with a blank name returns an empty text
    // rather than nullopt.
    if (!found)
        return std::nullopt;
    return mdlACT::RTrimSpace(n);
}

} // namespace reports
