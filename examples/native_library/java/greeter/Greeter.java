package greeter;

/** Greets each name given, through a native method of libgreeter. */
public class Greeter {
    static {
        System.loadLibrary("greeter");
    }

    /** "Hello, NAME! (N characters)"; an empty name is refused. */
    public static native String greet(String name);

    /** Runs the task; an exception it throws reaches the caller as itself. */
    public static native void run(Runnable task);

    public static void main(String[] args) {
        for (String name : args) {
            try {
                System.out.println(greet(name));
            } catch (IllegalArgumentException e) {
                System.out.println("refused: " + e);
            }
        }
        final IllegalStateException thrown = new IllegalStateException("from the task");
        try {
            run(new Runnable() {
                @Override
                public void run() {
                    throw thrown;
                }
            });
        } catch (IllegalStateException e) {
            System.out.println("the task's own exception back: " + (e == thrown));
        }
    }
}
