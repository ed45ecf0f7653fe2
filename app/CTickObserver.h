#pragma once

// Told when a tick's work begins and ends (the measuring mode times it).
class CTickObserver
{
public:
    virtual ~CTickObserver() = default;
    virtual void TickBegins() = 0;
    virtual void TickEnds() = 0;
};
