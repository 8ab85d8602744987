/*
 * Drives a banded report from a loaded layout: it asks the event handler to fill each section,
 * then places the section on the current page and collects finished pages. Each step formats the
 * detail section first, then breaks groups by comparing the values the handler has just set, and
 * only then places the line. Placing a section opens and closes pages as space requires, which in
 * turn formats the page header and footer. The handler can cancel during any callback, so the flag
 * is checked again after formatting. A run ends with the remaining group footers, the last page
 * and a single end event.
 */
#include "platform/report/engine.h"

namespace platform::report {

Report::Report(Layout layout, ReportEvents& events)
    : layout_(std::move(layout)), events_(events)
{
    // The pointers refer to elements of the member, not of the moved-from parameter, so the
    // sections must stay where they are from here on. If a page header, page footer or detail kind
    // occurs twice, the last one wins.
    for (auto& s : layout_.sections) {
        switch (s.kind) {
        case SectionKind::PageHeader: pageHeader_ = &s; break;
        case SectionKind::PageFooter: pageFooter_ = &s; break;
        case SectionKind::Detail: detail_ = &s; break;
        case SectionKind::GroupHeader: groupHeaders_.push_back(&s); break;
        case SectionKind::GroupFooter: groupFooters_.push_back(&s); break;
        }
    }
    if (!detail_)
        throw std::invalid_argument(("report layout " + layout_.name + " has no detail section").toStdString());
}

Section* Report::footerOf(size_t group) const
{
    // Footers stand in the reverse order of their headers: the first footer
    // closes the innermost group.
    const size_t k = groupHeaders_.size() - 1 - group;
    // With three groups, group 2 gets footer 0 and group 0 gets footer 2; with only two footers,
    // group 0 has none and callers get null.
    return k < groupFooters_.size() ? groupFooters_[k] : nullptr;
}

void Report::start()
{
    pages_.clear();
    started_ = true;
    done_ = ended_ = cancelled_ = false;
    pageOpen_ = pageHasBody_ = false;
    pageNumber_ = linesPrinted_ = 0;
    groupValues_.assign(groupHeaders_.size(), QString());
    // Runs once per object, while the rest of the state is reset for each run.
    if (!initialized_) {
        initialized_ = true;
        events_.initialize(*this);
    }
    events_.reportStart(*this);
    if (cancelled_) {
        finish();
        return;
    }
    openPage();
}

void Report::run()
{
    while (!formatSome(1 << 30)) {
    }
}

bool Report::formatSome(int count)
{
    // Calling again after a finished run starts a new one from page 1.
    if (!started_ || done_)
        start();
    finishedInSlice_ = 0;
    // The count is tested between steps, and one step can finish several pages, so a slice may
    // exceed it.
    while (!done_ && finishedInSlice_ < count)
        step();
    return done_;
}

bool Report::format(Section& s)
{
    if (cancelled_)
        return false;
    // Calls nest, as a detail handler that prints at once formats group sections; restoring the
    // outer section keeps printNow() aimed at the right one.
    Section* outer = formatting_;
    formatting_ = &s;
    events_.format(*this, s);
    formatting_ = outer;
    return !cancelled_;
}

double Report::bottomLimit() const
{
    // The footer's height is reserved even when it is hidden.
    return layout_.pageHeight - layout_.marginBottom - (pageFooter_ ? pageFooter_->height : 0);
}

void Report::openPage()
{
    ++pageNumber_;
    current_ = Page{layout_.pageWidth, layout_.pageHeight, {}};
    pageOpen_ = true;
    pageHasBody_ = false;
    y_ = layout_.marginTop;
    events_.pageStart(*this);
    if (pageHeader_ && format(*pageHeader_) && pageHeader_->visible) {
        if (drawing_)
            snapshotSection(current_, *pageHeader_, layout_.marginLeft, y_);
        y_ += pageHeader_->height;
    }
}

void Report::closePage()
{
    if (!cancelled_ && pageFooter_ && format(*pageFooter_) && pageFooter_->visible && drawing_)
        snapshotSection(current_, *pageFooter_, layout_.marginLeft,
                        layout_.pageHeight - layout_.marginBottom - pageFooter_->height);
    events_.pageEnd(*this);
    pages_.append(std::move(current_));
    pages_.commit();
    pageOpen_ = false;
    ++finishedInSlice_;
}

void Report::place(Section& s)
{
    if (!s.visible) {
        events_.printed(*this, s);
        return;
    }
    // A section taller than the page is still placed on a page without body, since closing that
    // page would gain no room.
    if (pageOpen_ && pageHasBody_ && y_ + s.height > bottomLimit())
        closePage();
    if (!pageOpen_)
        openPage();
    if (cancelled_)
        return;
    if (drawing_)
        snapshotSection(current_, s, layout_.marginLeft, y_);
    y_ += s.height;
    pageHasBody_ = true;
    events_.printed(*this, s);
    if (s.newPageAfter) {
        closePage();
        // The next page starts before the next line is formatted, as the
        // handlers count their lines from the page header on; it is dropped
        // again when nothing more is printed.
        openPage();
    }
}

void Report::printNow()
{
    if (!formatting_)
        return;
    if (formatting_ != detail_) {
        place(*formatting_);
        return;
    }
    // A line printed at once still opens its groups first: the breaks are
    // taken from the group values the handler has set so far.
    if (!breakGroups())
        return;
    place(*detail_);
    ++linesPrinted_;
}

bool Report::breakGroups()
{
    // The first group whose value changed, and every inner one.
    size_t changed = groupHeaders_.size();
    for (size_t i = 0; i < groupHeaders_.size(); ++i) {
        // Before the first line every group counts as changed, so all headers open.
        if (linesPrinted_ == 0 || groupHeaders_[i]->groupValue != groupValues_[i]) {
            changed = i;
            break;
        }
    }
    if (changed == groupHeaders_.size())
        return !cancelled_;
    if (linesPrinted_ > 0) {
        // If the outer of two groups changes, footers run inner to outer and both headers then
        // reopen, even if the inner value is the same. The detail handler has already run for the
        // new line by then.
        for (size_t i = groupHeaders_.size(); i-- > changed;) {
            if (Section* f = footerOf(i)) {
                if (!format(*f))
                    return false;
                place(*f);
            }
        }
    }
    for (size_t i = changed; i < groupHeaders_.size(); ++i) {
        groupValues_[i] = groupHeaders_[i]->groupValue;
        if (!format(*groupHeaders_[i]))
            return false;
        place(*groupHeaders_[i]);
    }
    return !cancelled_;
}

void Report::step()
{
    // The handler must set this again for each line; left false, it ends the run and the line is
    // not placed.
    repeat_ = false;
    if (!format(*detail_) || !repeat_ || !breakGroups()) {
        finish();
        return;
    }
    place(*detail_);
    ++linesPrinted_;
    if (cancelled_)
        finish();
}

void Report::finish()
{
    if (!cancelled_ && linesPrinted_ > 0) {
        for (size_t i = groupHeaders_.size(); i-- > 0;) {
            if (Section* f = footerOf(i)) {
                if (!format(*f))
                    break;
                place(*f);
            }
        }
    }
    if (pageOpen_) {
        // Such a page is dropped without a footer or page end event, and its number is given back.
        if (pageHasBody_) {
            closePage();
        } else {
            // A page opened for lines that never came.
            pageOpen_ = false;
            --pageNumber_;
        }
    }
    done_ = true;
    endOnce();
}

void Report::endOnce()
{
    if (ended_)
        return;
    ended_ = true;
    events_.reportEnd(*this);
}

void Report::close()
{
    events_.queryClose(*this);
    // Closing midway discards the open page and prints no group footers.
    if (started_ && !done_) {
        done_ = true;
        pageOpen_ = false;
    }
    endOnce();
}

} // namespace platform::report
