// Allocation and opening phase.
// Placeholder until the phase is built: links nothing, opens nothing and
// reports success so that the selection and finish phases run.
int qvlaa() {
    return 0;
}
