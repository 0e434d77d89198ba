// Statements and variables: declaring, storing (into a name or an array element, plainly or by
// composing over what is there) and looking names up through the scopes.

#include "Rendara/Script/Interpreter.h"

#include "Rendara/Script/CallArgs.h"
#include "Rendara/Script/ScriptFailure.h"

#include <cmath>

namespace rendara::script {

// Finds the variable a name stands for, or null. Inside a function only its own scope is searched;
// elsewhere the innermost scope wins. The pointer leads into the map and survives later
// insertions, but not the removal of the entry or its scope.
Value* Interpreter::Lookup(const std::string& name) {
    if (functionScope_ != nullptr) {
        const auto it = functionScope_->find(name);
        return it == functionScope_->end() ? nullptr : &it->second;
    }
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        const auto it = scope->find(name);
        if (it != scope->end()) {
            return &it->second;
        }
    }
    return nullptr;
}

// Takes the scope's variables off the shared count before they go, undoing the increments made by
// Declare. There must be a scope to pop.
void Interpreter::PopScope() {
    budget_.liveVariables -= static_cast<std::int64_t>(scopes_.back().size());
    scopes_.pop_back();
}

// Called after new elements have been counted, so a total exactly at the limit still passes.
void Interpreter::CheckElements(int line) const {
    if (budget_.liveElements > limits_.maxLiveElements) {
        throw ScriptFailure(line, "arrays hold more than " +
                                      std::to_string(limits_.maxLiveElements) + " elements");
    }
}

// Puts a variable in the running function's scope, or else in the innermost open one. Declaring a
// name again in the same scope replaces its value and is not counted twice.
void Interpreter::Declare(const std::string& name, Value value, int line) {
    if (value.kind == ValueKind::Nothing) {
        throw ScriptFailure(line, "the value given to " + name + " is nothing");
    }
    Scope& scope = functionScope_ != nullptr ? *functionScope_ : scopes_.back();
    const auto [slot, added] = scope.try_emplace(name);
    // The entry and its count are taken back together, since scopes are later discounted by their
    // size. With a limit of 100, the 101st variable raises the count to 101, is erased, and leaves
    // 100.
    if (added && ++budget_.liveVariables > limits_.maxLiveVariables) {
        scope.erase(slot);
        --budget_.liveVariables;
        throw ScriptFailure(line,
                            "more than " + std::to_string(limits_.maxLiveVariables) + " variables");
    }
    slot->second = std::move(value);
}

void Interpreter::Execute(const Stmt& stmt) {
    Step(stmt.line);
    switch (stmt.kind) {
    case StmtKind::Declare:
        // The value is evaluated before the name exists in the new scope, so in a page auto x = x
        // copies an outer x.
        Declare(stmt.name, Evaluate(*stmt.value), stmt.line);
        break;
    case StmtKind::Assign:
        Store(stmt, Evaluate(*stmt.value));
        break;
    case StmtKind::Expression:
        Evaluate(*stmt.value);
        break;
    case StmtKind::Return:
        // Evaluated before returning_ is set: a call inside the expression clears both fields as
        // it ends, which would otherwise wipe out this return.
        returnValue_ = Evaluate(*stmt.value);
        returning_ = true;
        break;
    }
}

// Assigns to a variable that already exists, never creating one. The caller has evaluated the
// value already, so for an element the right side runs before the index.
void Interpreter::Store(const Stmt& stmt, Value value) {
    Value* target = Lookup(stmt.name);
    if (target == nullptr) {
        throw ScriptFailure(stmt.line, "unknown name " + stmt.name + " (declare it with auto)");
    }
    if (value.kind == ValueKind::Nothing) {
        throw ScriptFailure(stmt.line, "the value given to " + stmt.name + " is nothing");
    }
    Value* slot = target;
    if (stmt.index) {
        if (target->kind != ValueKind::Array) {
            throw ScriptFailure(stmt.line, stmt.name + " is not an array");
        }
        // Hold the array: evaluating the index cannot replace it, but the store must not
        // depend on that.
        const std::shared_ptr<ArrayValue> array = target->array;
        const Value index = Evaluate(*stmt.index);
        if (index.kind != ValueKind::Number || index.number != std::floor(index.number) ||
            index.number < 0) {
            throw ScriptFailure(stmt.line, "array index must be a whole number from 0");
        }
        // Keeps the conversion to size_t below in range; infinity, which passes the whole-number
        // test, is stopped here.
        if (!(index.number < static_cast<double>(limits_.maxArrayElements))) {
            throw ScriptFailure(stmt.line, "array index " + FormatIndex(index.number) +
                                               " is past the limit of " +
                                               std::to_string(limits_.maxArrayElements));
        }
        if (value.kind == ValueKind::Array) {
            throw ScriptFailure(stmt.line, "an array cannot hold an array");
        }
        const auto i = static_cast<std::size_t>(index.number);
        // Writing past the end grows an array only if it has a fill value. With 3 elements and
        // index 7, added is 5 and the size becomes 8, the gap holding copies of the fill. The
        // steps are charged before the copying.
        if (i >= array->elements.size()) {
            if (!array->fill) {
                throw ScriptFailure(stmt.line, "index " + std::to_string(i) +
                                                   " is past the end of " + stmt.name);
            }
            Step(stmt.line);
            const std::size_t added = i + 1 - array->elements.size();
            budget_.steps += added;
            array->elements.resize(i + 1, *array->fill);
            array->Account(&budget_.liveElements, added);
            CheckElements(stmt.line);
        }
        // An element just created by growth holds the fill, so := on it composes over the fill,
        // which must then be a graphic object.
        if (stmt.compose) {
            if (value.kind != ValueKind::Gob || array->elements[i].kind != ValueKind::Gob) {
                throw ScriptFailure(stmt.line, ":= composes graphic objects only");
            }
            value = Value::Gob(
                CheckGob(RD_over(value.gob.Get(), array->elements[i].gob.Get()), stmt.line));
        }
        array->elements[i] = std::move(value);
        // Without this return the code below would go on to overwrite the array variable itself.
        return;
    }
    if (stmt.compose) {
        if (value.kind != ValueKind::Gob || slot->kind != ValueKind::Gob) {
            throw ScriptFailure(stmt.line, ":= composes graphic objects only");
        }
        // The new object is the first operand, so it lies over what the variable held.
        value = Value::Gob(CheckGob(RD_over(value.gob.Get(), slot->gob.Get()), stmt.line));
    }
    *slot = std::move(value);
}

} // namespace rendara::script
