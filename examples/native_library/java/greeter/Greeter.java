package greeter;

/** Greets each name given, through a native method of libgreeter. */
public class Greeter {
    static {
        System.loadLibrary("greeter");
    }

    /** "Hello, NAME! (N characters)"; an empty name is refused. */
    public static native String greet(String name);

    public static void main(String[] args) {
        for (String name : args) {
            try {
                System.out.println(greet(name));
            } catch (IllegalArgumentException e) {
                System.out.println("refused: " + e);
            }
        }
    }
}
