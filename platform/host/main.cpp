// Scaffold entry point; replaced by the machine's real start-up.
int main() { return 0; }
