#pragma once

// Something to run on entering or leaving a scope.
class UT_Action {
public:
    virtual ~UT_Action() = default;
    virtual void Execute() = 0;
};

// Runs the enter action at construction and the leave action at destruction; either may be
// null. The actions are not owned.
class UT_ScopedAction {
public:
    UT_ScopedAction(UT_Action* enter, UT_Action* leave) : leave_(leave) {
        if (enter != nullptr) {
            enter->Execute();
        }
    }
    ~UT_ScopedAction() {
        if (leave_ != nullptr) {
            leave_->Execute();
        }
    }
    UT_ScopedAction(const UT_ScopedAction&) = delete;
    UT_ScopedAction& operator=(const UT_ScopedAction&) = delete;

private:
    UT_Action* leave_;
};
