package zortest.gen.linux;

/** A class in a package whose part GCC's GNU modes define as a macro. */
public final class Epoll {
    private Epoll() {
    }

    public static int events(zortest.gen.unix.Pipe unused) {
        return 3;
    }
}
