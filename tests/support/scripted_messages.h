#pragma once
// A scripted answerer for the life of a test fixture: installed when the
// fixture is made, the default one restored when it ends. Use it as a
// member; `messages_->calls()` lists every box shown meanwhile.
#include "platform/messages.h"

#include <memory>

namespace testsupport {

class ScriptedMessagesScope {
public:
    ScriptedMessagesScope() : messages_(std::make_shared<platform::ScriptedMessages>())
    {
        platform::Messages::install(messages_);
    }
    ~ScriptedMessagesScope() { platform::Messages::install(nullptr); }
    ScriptedMessagesScope(const ScriptedMessagesScope&) = delete;
    ScriptedMessagesScope& operator=(const ScriptedMessagesScope&) = delete;

    platform::ScriptedMessages* operator->() const { return messages_.get(); }
    platform::ScriptedMessages& operator*() const { return *messages_; }

private:
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

} // namespace testsupport
