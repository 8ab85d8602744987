/*
 * Holds the state of a move dialog from the choice of a folder to the outcome of the move. The
 * share-relative folders and the full-path keys run in parallel, so one index serves both lists.
 * choose() must come before ok(), which checks the rights, the folder and the user's consent
 * before handing over to MoveProject.
 */
#include "projects/single_move.h"

#include "app/rights.h"
#include "platform/messages.h"
#include "projects/manager.h"
#include "projects/move_project.h"

namespace projects {

namespace mb = platform::mb;

SingleMove::SingleMove(app::AppState& s, const QString& name, const QString& source, const QStringList& folders,
                       const QDate& date)
    : s_(s), name_(name), source_(source), folders_(folders), date_(date)
{
    for (const QString& f : folders_)
        keys_ << s_.shareRoot + QLatin1Char('\\') + f;
}

SingleMove SingleMove::fromManager(Manager& m)
{
    QStringList folders;
    for (int i = 1; i < static_cast<int>(m.nodes().size()); ++i) {
        const QString path = m.TreeViewGetPath(TreePath::WithSeparator, i);
        if (path.startsWith(kDataFolder))
            folders << path;
    }
    return SingleMove(m.state(), m.txtName.trimmed(), m.currentFolder(), folders, QDate::currentDate());
}

int SingleMove::depth(int index) const
{
    if (index < 0 || index >= folders_.size())
        return 0;
    // Counts the backslashes beyond those of kDataFolder itself: a folder with two more lies at
    // depth 2.
    return static_cast<int>(folders_[index].count(QLatin1Char('\\')) - kDataFolder.count(QLatin1Char('\\')));
}

void SingleMove::choose(int index)
{
    if (index < 0 || index >= keys_.size())
        return;
    chosen_ = index;
    const QString& key = keys_[index];
    // Cutting the share root off again gives the stored form, which ok() needs to compare the
    // destination with source_.
    const qsizetype at = key.indexOf(kDataFolder);
    destination_ = at < 0 ? key : key.mid(at);
}

SingleMove::After SingleMove::ok()
{
    transferPath_.clear();
    if (chosen_ < 0 || !app::rights::check(s_, app::rights::Need::Project))
        return After::Stay;
    if (destination_ == source_) {
        platform::msgBox(QStringLiteral("移動先と移動元が同じです。異なるフォルダを選択してください。"), mb::Critical);
        return After::Stay;
    }
    if (platform::msgBox(QStringLiteral("ファイルの移動を行います。よろしいですか？"), mb::OKCancel | mb::Question) != mb::OK)
        return After::Stay;
    if (name_.isEmpty())
        return After::Stay;
    switch (MoveProject(s_, name_, source_, destination_, date_)) {
    case MoveOutcome::Refused:
        return After::Stay;
    case MoveOutcome::Moved:
        // Filled only here and cleared at the start of ok(), so a refused or failed move leaves no
        // path behind.
        transferPath_ = keys_.value(chosen_);
        return After::Close;
    case MoveOutcome::Failed:
        break;
    }
    return After::Close;
}

} // namespace projects
