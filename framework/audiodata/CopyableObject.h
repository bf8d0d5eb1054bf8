#pragma once

#include "framework/model/Object.h"

/** An object that can take over the state of another of its kind, which is how its undo steps hold a
    before and an after copy. */
template <typename T>
class CopyableObject : public virtual Object
{
public:
    ~CopyableObject() override = default;

    virtual void copyFrom (const T& /*other*/) {}

    /** Run after an undo step has restored a copy. */
    virtual void undone() {}

    /** Run after an undo step has applied a copy. */
    virtual void performed() {}
};
