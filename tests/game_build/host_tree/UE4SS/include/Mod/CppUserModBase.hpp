#pragma once
// Marks this folder as a host tree. The declarations come from sim/include.
