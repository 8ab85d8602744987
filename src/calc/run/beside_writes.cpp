#include "calc/run/beside_writes.h"

#include <system_error>

namespace calc {

BesideWrites::~BesideWrites()
{
    if (pending_.valid())
        pending_.wait();
}

void BesideWrites::hand(std::function<void()> write)
{
    settle();
    if (beside_) {
        try {
            pending_ = std::async(std::launch::async, write);
            return;
        } catch (const std::system_error&) {
            // (no thread to be had: written here)
        }
    }
    write();
}

void BesideWrites::settle()
{
    if (pending_.valid())
        pending_.get();
}

} // namespace calc
