// A module with one small thread-local block, opened at run time, so the
// dynamic linker allocates the block from the heap on first use.
extern "C" char* JaxoTlsBlock()
{
    static thread_local char block[8];
    return block;
}
