#pragma once

// The most memory this process has held in RAM so far (VmHWM), in MiB; 0 where the kernel does not say.
double peakResidentMiB();
