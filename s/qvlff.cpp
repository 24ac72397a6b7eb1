// Finish phase.
// Placeholder until the phase is built: closes nothing and prints no summary.
int qvlff() {
    return 0;
}
