#pragma once
// Internal to the model: marks the span of one operation of a Zelvobase, so
// that a message a loop would repeat is shown only once within it.

#include "model/zelvobase.h"

class ZelvobaseOperation {
public:
    explicit ZelvobaseOperation(Zelvobase& db) : db_(db) {
        if (db_.operationDepth_++ == 0) db_.reported_.clear();
    }
    ~ZelvobaseOperation() { --db_.operationDepth_; }
    ZelvobaseOperation(const ZelvobaseOperation&) = delete;
    ZelvobaseOperation& operator=(const ZelvobaseOperation&) = delete;

private:
    Zelvobase& db_;
};
