package zortest.natives;

/** A class without native methods. */
public class NoNatives {
    public int value() {
        return 1;
    }
}
