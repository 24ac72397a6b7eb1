// qvl208: the program's entry point. All the work is the driver's.
int qvlgg(int argc, char **argv);

int main(int argc, char **argv) {
    return qvlgg(argc, argv);
}
