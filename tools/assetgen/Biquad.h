#pragma once

// Second-order IIR filter (the usual audio-cookbook designs), transposed
// direct form II. Coefficients may be changed between samples for sweeps;
// the state is kept.
class Biquad
{
public:
    void SetLowPass(double frequency, double q, double rate);
    void SetHighPass(double frequency, double q, double rate);
    // Band pass with 0 dB gain at the centre frequency.
    void SetBandPass(double frequency, double q, double rate);

    double Process(double x);

private:
    void SetNormalised(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
};
