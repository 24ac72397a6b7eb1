// Placeholder driver: replaced by the run driver.
int qvlgg(int, char **) { return 0; }
