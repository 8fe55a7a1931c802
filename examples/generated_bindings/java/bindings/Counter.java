package bindings;

/** A counter with a name, which the example program calls from C++. */
public class Counter {
    /** How many counters were made. */
    public static int made;

    private final String name;
    private int count;

    public Counter(String name) {
        this.name = name;
        made++;
    }

    /** Adds `by` and answers the new count. */
    public int add(int by) {
        count += by;
        return count;
    }

    /** "NAME: COUNT". */
    public String describe() {
        return name + ": " + count;
    }
}
