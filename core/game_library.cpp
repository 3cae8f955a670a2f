// The game library's anchor: keeps the library non-empty while its parts arrive.
namespace game {
int LibraryVersion() { return 1; }
}  // namespace game
