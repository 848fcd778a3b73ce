// Counts the test process's heap allocations while a scope is open: the global operator
// new is replaced for this test program, and counts while counting() is on.
#ifndef TOLVEK_TESTS_UNIT_PLATFORM_HOST_MACHINE_COUNTING_ALLOCATOR_H
#define TOLVEK_TESTS_UNIT_PLATFORM_HOST_MACHINE_COUNTING_ALLOCATOR_H

// Allocations made since the scope opened.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    long count() const;

private:
    long start_;
};

#endif
