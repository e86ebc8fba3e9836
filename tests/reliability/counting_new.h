// Replaces the program's global operator new and delete (counting_new.cpp)
// to count live allocations and array blocks, and to make a chosen
// allocation fail. On Linux the replacement in the executable also serves
// the library's shared objects, so their allocations are counted too.
#ifndef RUVO_TESTS_COUNTING_NEW_H
#define RUVO_TESTS_COUNTING_NEW_H

namespace ruvo_test {

// Allocations made and not yet freed, over the whole program.
long LiveAllocations();
// Calls of operator new[] and of operator delete[] on a non-null pointer: a
// vector block is one of each.
long ArrayAllocations();
long ArrayReleases();

// From now on the k-th allocation (k >= 1) throws std::bad_alloc, or returns
// null for the nothrow forms; with `persistent` every allocation after it
// fails too, so code that allocates while handling the failure fails again.
void FailAllocation(long k, bool persistent);
// Ends the failure injection; true when an allocation was made to fail.
bool StopFailing();

}  // namespace ruvo_test

#endif  // RUVO_TESTS_COUNTING_NEW_H
