// Ownership of timers, transitions and per-frame listeners.
//
// Everything that calls back later records the scope that was current when it was made.
// Cancelling a scope drops all of them without running their callbacks. A scene runs in its
// own scope, attached to its group, so leaving the scene cancels what it started; the core
// runs in the root scope, which is never cancelled.
#pragma once

#include <memory>

namespace qv {

class Scope {
public:
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    static std::shared_ptr<Scope> make() { return std::make_shared<Scope>(); }
    static const std::shared_ptr<Scope>& root();
    static const std::shared_ptr<Scope>& current();

private:
    friend class ScopeGuard;
    bool cancelled_ = false;
};
using ScopePtr = std::shared_ptr<Scope>;

// Makes a scope current for the lifetime of the guard.
class ScopeGuard {
public:
    explicit ScopeGuard(ScopePtr scope);
    ~ScopeGuard();
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    ScopePtr previous_;
};

}  // namespace qv
