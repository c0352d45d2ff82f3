// Program entry: placeholder until the console host lands.
int main() { return 0; }
