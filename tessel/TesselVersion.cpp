namespace Tessel {
const char* Version() { return "1.0.0"; }
}  // namespace Tessel
