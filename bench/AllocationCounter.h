#pragma once

// Every program that links AllocationCounter.cpp (the benchmarks, and the
// test that a frame allocates nothing) has the global operator new replaced
// by one that counts: the heap allocations made since program start.
long long AllocationCount();
