#pragma once
// A stand-in for libTSControls.so that the tests build: the same 43 TSC_
// functions, each recording its call in a journal and answering as the
// test sets it. Built twice: whole, and lacking TSC_DetachAllWindows.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TscStubControl {
    // One line a call: the function's name and its arguments, "&" for an
    // output pointer.
    std::vector<std::string> calls;
    // Answers by function name (without "TSC_"); 0 for the rest.
    std::map<std::string, int> answers;
    // Functions that throw instead of answering.
    std::vector<std::string> throwing;
    // Data types of the probe points GetProbePointInfoByIconNo finds (it
    // answers 4 for the others).
    std::map<int, unsigned> probeTypes;
    // The points of each AddDataArray call, exactly as given.
    struct DataArray {
        std::intptr_t key;
        int index;
        double x;
        std::vector<double> values;
    };
    std::vector<DataArray> dataArrays;
    // What the name and version functions write.
    std::string name = "Stub control";
    std::string version = "9.8.7.6";

    void Reset() { *this = TscStubControl(); }
};

// The one control block of a loaded stub, found by this name.
#define TSC_STUB_CONTROL "TscStubControlBlock"
extern "C" TscStubControl* TscStubControlBlock();
