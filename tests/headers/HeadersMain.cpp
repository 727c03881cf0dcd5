// The program exists to be compiled with every header of the libraries (see
// CMakeLists.txt); running it only confirms that it linked.
int main() { return 0; }
