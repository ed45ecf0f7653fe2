#pragma once

// Every benchmark program that links AllocationCounter.cpp has the global
// operator new replaced by one that counts: the heap allocations made since
// program start.
long long AllocationCount();
