#pragma once

/** The empty root of model objects that share nothing else, so they can be held and cast as one kind. */
class Object
{
public:
    virtual ~Object() = default;
};
